#pragma once

#include "results/ResultFind.h"
#include "widgets/CommandTarget.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <utility>

class CDlgFillProgress;
class CDlgGridFind;
class CFillRunner;
class CResultView;
class ResultFill;
class QWidget;

// The grid view commands of a result view on its grid in front: sorting, hiding and showing,
// NULL and the current date and time, data information, the jump, find and replace with its
// dialog, the bulk data set and its fill, the custom sort, the item sizes and the grid font.
// Owned by its result view, which parents its dialogs; UI thread only.
class ResultGridCommands : public QObject
{
    Q_OBJECT
public:
    explicit ResultGridCommands(CResultView &view);
    ~ResultGridCommands() override;

    static bool isGridViewCommand(int id);
    // The state of a grid view command while no fill runs.
    CommandTarget::State commandState(int id) const;
    // Sorting, hiding and showing, NULL, the current date and time, and data information.
    void GridViewCommand(int id);

    // The find state of the view: search and replacement texts and options; it survives new
    // results.
    ResultFind::Options &findState() { return m_find; }
    // The open find or replace dialog of the view, or none.
    CDlgGridFind *findDialog() const;
    // The find and replace dialog's buttons.
    void FindDialogCommand(int button);
    enum FindButton { FindNextButton, CountButton, ReplaceButton, ReplaceAllButton };

    // Fills the selected cells of the grid in front with the view's fill settings: at once
    // for up to 1000 cells, else in timer steps of 100 cells under the progress window. One
    // undo step either way.
    void FillSelection();
    bool isFilling() const;
    // The progress window of a running fill, or none.
    CDlgFillProgress *fillProgress() const;
    // Ends a running fill where it is (the progress window's "キャンセル").
    void CancelFill();
    // The fill settings of the view.
    ResultFill &fill();

    // 32874: the font dialog, then every result grid redrawn with the new grid font.
    static void GridFontCommand(QWidget *parent);
    static void ApplyGridFontToAll();

    // The entries the jump dialog is confirmed with instead of being shown; for tests.
    static std::optional<std::pair<int, int>> &gotoAnswer();

private:
    void CustomSortCommand();
    void ItemSizeCommand(bool columns);
    void OpenFindDialog(bool replace);
    void SetDataCommand();

    CResultView &m_view; // the dialogs' parent and the owner of the grids
    CFillRunner *m_fill; // the fill settings of the view and its running fill
    ResultFind::Options m_find;
    QPointer<CDlgGridFind> m_findDialog;
    bool m_sizeIncludesHidden = true; // the size dialog's check box, remembered
};
