#pragma once

// The controls of the settings forms and their look, shared by the settings pages of every module. UI thread.

#include <QPoint>
#include <QRect>

#include <initializer_list>

class CCxTextButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// Controls of the settings forms, made as children of parent with a dialog id and a place.
QLabel* AddSettingLabel(QWidget* parent, int nId, const QRect& place);
QComboBox* AddSettingCombo(QWidget* parent, int nId, const QRect& place);
QCheckBox* AddSettingCheck(QWidget* parent, int nId, const QRect& place);
// digitsOnly: the edit accepts decimal digits only, at most nine, so its number always fits an int.
QLineEdit* AddSettingEdit(QWidget* parent, int nId, const QRect& place, bool digitsOnly);
// A skinned text button with the default look and the caption of text id nTextId; the long form for captions
// longer than a word.
CCxTextButton* AddSettingButton(QWidget* parent, int nId, int nTextId, const QPoint& place, bool longCaption = false);
// Widens every check box, radio button and drop list of form to what its texts need; never narrows one. Called
// once the texts are in.
void FitToTexts(QWidget* form);
// The settings forms' colour rule: white ground; labels, check boxes and buttons draw no background of their own.
void ApplySettingColors(QWidget* form);
// Hides the children of form with these dialog ids.
void HideItems(QWidget* form, std::initializer_list<int> ids);
// The Save button's look: default images, and in the skin variant (bit 18 with sub-bit 0) white captions.
void SetupSaveButton(CCxTextButton* save);
