#pragma once

// Fills the menu manager's host table (services/MenuHost.h) with what the voice module knows.
void WireMenus();
