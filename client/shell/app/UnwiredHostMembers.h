#pragma once

// The members of the subsystems' host tables that WireSubsystems() left empty, as "Table::member". An empty member
// does nothing and answers "no", so an entry that reaches one is a dead route: the program wires them all.

#include <string>
#include <vector>

std::vector<std::string> UnwiredHostMembers();
