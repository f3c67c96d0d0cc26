/*
 * Adds nothing here to QComboBox beyond handing it the parent.
 */
#include "controls/SkinComboBox.h"

CSkinComboBox::CSkinComboBox(QWidget* parent) : QComboBox(parent) {}
