#pragma once

// What an operator sees cut in a form: a shown control narrower (a wrapping label: lower) than its text needs, a
// control reaching past its parent's edge, two controls over each other, or a control that overlaps a group box
// without lying inside it.

#include <string>
#include <vector>

class QWidget;

namespace shelltest {

// The faults of form and the forms inside it, one line each naming the control by its class and text; empty when
// everything fits. Lists, edits, spin boxes, combo boxes and buttons count as single controls (their insides are
// not checked).
std::vector<std::string> CutTexts(const QWidget* form);
// The captions of the shown skinned buttons of form that have no picture, so that they read as labels.
std::vector<std::string> FramelessButtons(const QWidget* form);

}  // namespace shelltest
