#pragma once

// A restart a setting asks for closes the main window; while a page saves, that close waits for the save's end.
// UI thread.

#include <functional>

// Holds back the main window's close that a confirmed restart asks for until the outermost hold ends. A save
// goes on after the question (more tips, each with an event loop of its own), and the close destroys the panes
// that may hold the saving page.
class CRestartAfterSave {
public:
    CRestartAfterSave();
    ~CRestartAfterSave();
    CRestartAfterSave(const CRestartAfterSave&) = delete;
    CRestartAfterSave& operator=(const CRestartAfterSave&) = delete;
};
// Runs close now, or when the outermost CRestartAfterSave ends while one lives.
void RunWhenSaveEnded(std::function<void()> close);
