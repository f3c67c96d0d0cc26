/*
 * Checks how one alarm action travels between the fixed-layout record, the item read from one of
 * its slots and the form's editable fields. Reading goes from record to item to form, and storing
 * goes from form to item, where a refusal names an error text and the control to focus. The
 * built-in default record and the check of the armed window's times are covered as well.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "alarm/link/AlarmSetupForm.h"

using namespace alarmlink;

// The day's last second is 24 * 3600 - 1 = 86399. The record starts zeroed, and slots 40 and up
// must still read as zero afterwards.
TEST(AlarmSetupFormTest, BuiltInDefaultArmsTheWholeDayAndFillsSlotsBelow40) {
    model::AlarmAction record{};
    CArmAction::BuildBuiltInDefault(record);
    const model::AlarmActionHead head = model::ReadAlarmActionHead(record);
    EXPECT_EQ(head.nArmed, 1);
    EXPECT_EQ(head.nStartSecond, 0);
    EXPECT_EQ(head.nEndSecond, 86399);
    for (size_t slot = 0; slot < model::kAlarmActionItemCount; ++slot) {
        SCOPED_TRACE(slot);
        const model::AlarmActionItem item = model::ReadAlarmActionItem(record, slot);
        const bool filled = slot < 40;
        EXPECT_EQ(item.nPlayCount, filled ? 3 : 0);
        EXPECT_EQ(item.nRecordSeconds, filled ? 30 : 0);
        EXPECT_EQ(item.nCloseVideo, filled ? 1 : 0);
        EXPECT_EQ(item.nCloseSeconds, filled ? 30 : 0);
    }
}

// Uses slot 17, away from the start of the record, so that the slot's offset matters too.
TEST(AlarmSetupFormTest, ItemRoundTripsThroughTheRecordAndTheForm) {
    model::AlarmAction record{};
    model::AlarmActionItem item;
    item.nPreview = 1;
    item.nChannelMask = (1u << 2) | (1u << 6);
    item.nSound = 1;
    item.soundFile = std::string(40, 'a');  // cut to 31 bytes
    item.nPlayCount = 4;
    item.nRecord = 1;
    item.nRecordSeconds = 1800;
    model::WriteAlarmActionItem(record, 17, item);
    const model::AlarmActionItem read = model::ReadAlarmActionItem(record, 17);
    EXPECT_EQ(read.soundFile, std::string(31, 'a'));
    // The name's last byte stays zero: 31 characters and the terminator fill the field, so a
    // longer name is cut rather than left unterminated.
    EXPECT_EQ(record[model::AlarmActionItemOffset(17) + model::arm::kSoundFile + 31], 0);
    const AlarmSetupForm form = FormFromItem(read);
    EXPECT_EQ(form.nChannel, 6);  // the highest channel of the mask
    EXPECT_EQ(form.playCountText, QStringLiteral("4"));
    // An empty mask gives channel 0, the same as a mask with only bit 0 set.
    EXPECT_EQ(FormFromItem(model::AlarmActionItem{}).nChannel, 0);
}

// Play counts run from 1 to 10 and record times from 30 to 1800, both ends included.
TEST(AlarmSetupFormTest, StoringRefusesCountsAndRecordTimesOutsideTheirRanges) {
    struct Case {
        bool sound;
        QString count;
        bool record;
        QString recordTime;
        int text;
        int focus;
        bool previewWritten;  // the fields before the record time were stored
    };
    // A number out of range matters only while its option is on: 11 passes with the sound off, and
    // 29 with recording off. Text that is no number, "x", is refused even with the sound off. The
    // count is checked before anything is stored, the record time after the preview fields, so a
    // refused record time leaves the item partly written.
    const Case cases[] = {
        {true, "11", false, "30", 30021, kIdPlayCount, false},
        {true, "0", false, "30", 30021, kIdPlayCount, false},
        {false, "11", false, "30", 0, 0, true},
        {true, "10", true, "29", 30033, kIdRecordTime, true},
        {true, "1", true, "1801", 30033, kIdRecordTime, true},
        {false, "3", false, "29", 0, 0, true},
        {false, "x", false, "30", 30021, kIdPlayCount, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count.toStdString() + "/" + c.recordTime.toStdString());
        AlarmSetupForm form;
        form.bPreview = true;
        form.nChannel = 2;
        form.bSound = c.sound;
        form.playCountText = c.count;
        form.bRecord = c.record;
        form.recordTimeText = c.recordTime;
        model::AlarmActionItem item;
        const FormError error = StoreForm(form, item);
        EXPECT_EQ(error.nTextId, c.text);
        EXPECT_EQ(error.nFocusId, c.focus);
        EXPECT_EQ(item.nPreview, c.previewWritten ? 1 : 0);
        // Channel 2 of the form becomes bit 2 of the mask, the value 4; an item refused for its
        // count keeps its empty mask.
        EXPECT_EQ(item.nChannelMask, c.previewWritten ? 1u << 2 : 0u);
    }
    shelltest::PrepareEnvironment();
    EXPECT_EQ(RecordTimeErrorText(), QStringLiteral("Enter a record time from 30 to 1800 seconds."));
}

// An end equal to the start is accepted, one second less is refused. With the first field 0 the
// window is not armed and its times are not compared, so 3600 to 10 passes.
TEST(AlarmSetupFormTest, ArmedWindowEndingBeforeItsStartIsRefused) {
    EXPECT_EQ(CheckArmedWindow({1, 3600, 3599}).nTextId, 30026);
    EXPECT_EQ(CheckArmedWindow({1, 3600, 3599}).nFocusId, kIdEndTime);
    EXPECT_FALSE(CheckArmedWindow({1, 3600, 3600}).Failed());
    EXPECT_FALSE(CheckArmedWindow({0, 3600, 10}).Failed());
}
