#pragma once

// The screenshot tour's entries for the live preview: the pane in layouts 4 and 16 with demo video, a
// maximised cell, the column beside the map, the cover tip, the grid's five drop-down menus, a cell's menu and
// a recording cell.
// The entries register themselves (the .cpp); other legs of the tour use what is declared here.

class CDlgPaneView;

namespace shell {

// Opens every channel of the online vehicles until that many cells of the grid are taken.
void FillCells(CDlgPaneView* grid, int cells);

}  // namespace shell
