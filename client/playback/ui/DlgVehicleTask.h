#pragma once

// The vehicle task list (dialog 393): the tasks (trips) the platform holds for one record-store entry in a time
// span, asked through the after-login loader's custom query. The track replay pane opens it (modeless) with a
// start request and replays the task the operator picks (OK or Enter, while a row is chosen). UI thread; the
// loader posts its steps.

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/DlgPopupBase.h"
#include "model/QueryRecordStore.h"
#include "platform/WinTypes.h"

class CCxTextButton;
class CLoadThread;
class CXListCtrl;
struct TaskQueryRecord;

class CDlgVehicleTask : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 393;
    static constexpr int kIdList = 1257;
    static constexpr UINT kLoaderMessage = WM_USER + 1;
    static constexpr int kPadColumn = 6;  // the last one, filling the list's width
    static constexpr int kPadWidth = 95;
    // Byte offsets in a task record.
    static constexpr size_t kTaskId = 0;
    static constexpr size_t kTaskName = 4;
    static constexpr size_t kTaskLineFirst = 640;
    static constexpr size_t kTaskLineSecond = 704;
    static constexpr size_t kTaskBegin = 808;
    static constexpr size_t kTaskEnd = 812;

    explicit CDlgVehicleTask(QWidget* parent);
    ~CDlgVehicleTask() override;

    // Empties the list and asks for the entry's tasks in the span; nothing is asked for a name the record store
    // does not know.
    void Start(const TaskQueryRecord& request);
    // The chosen task's record; all zero when none is chosen.
    model::QueryRecord GetSelectedTask() const;
    int GetChosenTaskId() const { return m_nChosenTask; }
    // The loader's steps: 15 the query ended (the rows), 2 failed.
    void OnLoaderStep(int nStep);
    // Rows of the tasks in list order; the first selected and OK enabled.
    void ShowTasks(const std::vector<model::QueryRecord>& tasks);
    CXListCtrl* List() const { return m_pList; }
    CCxTextButton* OkButton() const { return m_pOk; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSizePopup(int width, int height) override;

private:
    // The last column gives up what the headings before it widened, down to its own heading's width, so that the
    // columns stay within the list.
    void FitPadColumn();
    void StopLoader();
    void OnListNotify(UINT code);

    CXListCtrl* m_pList = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
    std::unique_ptr<CLoadThread> m_pLoader;
    std::vector<model::QueryRecord> m_tasks;
    int m_nChosenTask = -1;
};
