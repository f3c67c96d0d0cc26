/*
 * Walks the visible widgets of a form and describes each layout fault in a line of text.
 * CheckChildren takes one parent at a time: it holds each shown child's text against its size, its
 * extent against the parent's edges, and each pair of siblings against each other, then goes down
 * into children that are containers. All levels append to one vector that CutTexts owns, so faults
 * come out in walk order. FramelessButtons is a separate search over the whole tree. Sizes and
 * fonts are read as they are at the call, so the form has to be laid out first.
 */
#include "FormFit.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>

#include <algorithm>

#include "controls/CxButton.h"
#include "controls/ImgBase.h"
#include "controls/XGroupBox.h"

namespace shelltest {

namespace {

constexpr int kCaptionMarginPx = 4;  // a button's caption keeps this much of the button each side
// Added once to the title's width, not per side: a 60 px title asks for a box of 76 px.
constexpr int kGroupTitleMarginPx = 16;

// The first cast that matches answers, so a CCxButton gives GetCaption() rather than text(). A
// type with no branch, such as a line edit, gives an empty string and is named by its class alone.
QString TextOf(const QWidget* control) {
    if (const auto* button = qobject_cast<const CCxButton*>(control)) return button->GetCaption();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* box = qobject_cast<const QComboBox*>(control)) return box->currentText();
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
    if (const auto* group = qobject_cast<const CXGroupBox*>(control)) return group->GetWindowText();
    return QString();
}

bool IsGroup(const QWidget* w) {
    return qobject_cast<const QGroupBox*>(w) != nullptr || qobject_cast<const CXGroupBox*>(w) != nullptr;
}

std::string Name(const QWidget* control) {
    return std::string(control->metaObject()->className()) + " \"" + TextOf(control).toStdString() + "\"";
}

// Controls whose insides are theirs, not the form's.
bool IsSingleControl(const QWidget* w) {
    // Scroll areas include item views and text edits; without this their viewports and scroll bars
    // would be compared as if the form had placed them. Group boxes are absent on purpose of the
    // walk: their children are still checked.
    return qobject_cast<const QAbstractScrollArea*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(w) != nullptr || qobject_cast<const QLineEdit*>(w) != nullptr ||
           qobject_cast<const QAbstractButton*>(w) != nullptr || qobject_cast<const QLabel*>(w) != nullptr ||
           qobject_cast<const QAbstractSlider*>(w) != nullptr || qobject_cast<const QTabBar*>(w) != nullptr;
}

// Why the control's text does not fit it; empty when it does.
std::string TextFault(const QWidget* control) {
    const int width = control->width();
    if (const auto* button = qobject_cast<const CCxButton*>(control)) {
        if (button->GetCaption().isEmpty()) return {};
        const int needed = QFontMetrics(button->CaptionFont()).horizontalAdvance(button->GetCaption());
        // The margin counts on both sides: a 50 px caption fits a button of 58 px and fails at 57.
        // The message gives the bare 50.
        return needed + 2 * kCaptionMarginPx > width ? "caption needs " + std::to_string(needed) : std::string();
    }
    // Must come before the QAbstractButton branch, which matches these too but measures the text
    // alone; the size hint also counts the indicator and its spacing.
    if (qobject_cast<const QCheckBox*>(control) != nullptr || qobject_cast<const QRadioButton*>(control) != nullptr) {
        const int needed = control->sizeHint().width();
        return needed > width ? "needs " + std::to_string(needed) : std::string();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        return !button->text().isEmpty() && needed + 2 * kCaptionMarginPx > width
                   ? "caption needs " + std::to_string(needed)
                   : std::string();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // Only a label set to Qt::RichText is skipped; one left on automatic detection is still
        // measured.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText) return {};
        if (label->wordWrap()) {
            // A wrapping label trades width for height, so its width is taken as given and the
            // height is what can fall short.
            const int needed = label->heightForWidth(width);
            return needed > label->height() ? "wrapped needs height " + std::to_string(needed) : std::string();
        }
        const int needed = label->sizeHint().width();
        return needed > width ? "needs " + std::to_string(needed) : std::string();
    }
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.currentText = box->currentText();
        // The text has only the edit field, less than the whole box because of frame and arrow, so
        // the style is asked for that part. Only the current entry is measured: 100 px of text in
        // a 95 px field gives "value needs 100 of 95".
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        const int needed = box->fontMetrics().horizontalAdvance(box->currentText());
        return needed > field.width() ? "value needs " + std::to_string(needed) + " of " + std::to_string(field.width())
                                      : std::string();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        const int needed = group->fontMetrics().horizontalAdvance(group->title()) + kGroupTitleMarginPx;
        return !group->title().isEmpty() && needed > width ? "title needs " + std::to_string(needed) : std::string();
    }
    return {};
}

// What of the control shows: a left-aligned caption of a label, check box or radio button ends with its text.
QRect Extent(const QWidget* control) {
    QRect extent = control->geometry();
    const auto* label = qobject_cast<const QLabel*>(control);
    const bool caption = (label != nullptr && !label->wordWrap() && (label->alignment() & Qt::AlignLeft) != 0) ||
                         qobject_cast<const QCheckBox*>(control) != nullptr ||
                         qobject_cast<const QRadioButton*>(control) != nullptr;
    // A 200 px label whose text needs 80 counts as 80 px wide, so a control placed over its blank
    // right part is no overlap. The minimum keeps a cut caption from growing past its real
    // geometry.
    if (caption) extent.setWidth(std::min(extent.width(), control->sizeHint().width()));
    return extent;
}

std::string RectText(const QRect& r) {
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + ")";
}

void CheckChildren(const QWidget* form, const QWidget* parent, std::vector<std::string>& faults) {
    std::vector<const QWidget*> shown;
    // isVisibleTo(form) holds for a child that would show if the form did, so the form need not be
    // on screen. Child windows are left out because their geometry is not relative to the parent.
    for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisibleTo(form)) shown.push_back(child);
    for (size_t i = 0; i < shown.size(); ++i) {
        const QWidget* a = shown[i];
        if (const std::string fault = TextFault(a); !fault.empty()) faults.push_back(Name(a) + ": " + fault);
        if (!parent->rect().contains(Extent(a)))
            faults.push_back(Name(a) + " " + RectText(Extent(a)) + " reaches past its parent " +
                             RectText(parent->rect()));
        // Starting at i + 1 reports each pair once. Rectangles that merely touch do not intersect:
        // one over x 0 to 9 and one from x 10 pass.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const QWidget* b = shown[j];
            if (!Extent(a).intersects(Extent(b))) continue;
            const bool aGroup = IsGroup(a);
            const bool bGroup = IsGroup(b);
            // A control laid over a group box sits wholly inside it.
            if (aGroup != bGroup && Extent(aGroup ? a : b).contains(Extent(aGroup ? b : a))) continue;
            faults.push_back(Name(a) + " " + RectText(Extent(a)) + " overlaps " + Name(b) + " " + RectText(Extent(b)));
        }
        // The form is handed down unchanged, since visibility is judged against it at each depth.
        if (!IsSingleControl(a)) CheckChildren(form, a, faults);
    }
}

}  // namespace

std::vector<std::string> CutTexts(const QWidget* form) {
    std::vector<std::string> faults;
    CheckChildren(form, form, faults);
    return faults;
}

std::vector<std::string> FramelessButtons(const QWidget* form) {
    std::vector<std::string> captions;
    // Unlike CheckChildren, this search is recursive by itself and also enters single controls.
    for (const CCxButton* button : form->findChildren<CCxButton*>())
        if (button->isVisibleTo(form) && !button->GetCaption().isEmpty() &&
            !button->StateImage(controls::kCxNormal)->IsValid())
            captions.push_back(button->GetCaption().toStdString());
    return captions;
}

}  // namespace shelltest
