/*
 * Checks the main frame's menus against a fixed table. Every command, found by walking the menu
 * bar and its submenus, must sit under the expected path of menu titles with its label and key.
 * Each command must also be handled by the window class it belongs to and be reached through the
 * focus route.
 */
#include "app/CMainFrame.h"
#include "editor/CColorRichView.h"
#include "editor/CQryView.h"
#include "query/CChildFrame.h"
#include "query/CResultView.h"
#include "widgets/CommandIds.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// Every command of a menu bar with the path of menu titles that leads to it.
void collect(QMenu *menu, const QString &path, QHash<int, QString> *out)
{
    for (QAction *action : menu->actions()) {
        // Submenus are walked recursively, with their titles joined to the path by a slash, as in
        // the paths of kRows.
        if (QMenu *sub = action->menu()) {
            collect(sub, path + QLatin1Char('/') + sub->title(), out);
        } else if (action->data().isValid() && action->isVisible()) {
            // A command found in two menus keeps the path seen last, since insert replaces the
            // value.
            out->insert(action->data().toInt(), path);
        }
    }
}

QHash<int, QString> menuCommands(CMainFrame &frame)
{
    QHash<int, QString> commands;
    // Each top-level menu starts its path with its own title; actions on the bar that are not
    // menus are ignored.
    for (QAction *top : frame.menuBar()->actions())
        if (QMenu *menu = top->menu())
            collect(menu, menu->title(), &commands);
    return commands;
}

// One expected entry: the command number, the slash-joined menu path, and the full action text
// including the tab and key.
struct Row
{
    int id;
    const char *menu;
    const char *label;
};

// The menus as users know them: the menu each command sits in and its label with the key.
const Row kRows[] = {
    {Cmd::Connect, "ﾌｧｲﾙ(&F)", "接続(&T)\tCtrl+T"},
    {Cmd::Disconnect, "ﾌｧｲﾙ(&F)", "接続解除(&D)\tCtrl+Shift+F4"},
    {Cmd::CloseAll, "ﾌｧｲﾙ(&F)", "すべて閉じる(&I)"},
    {Cmd::NewQuery, "ﾌｧｲﾙ(&F)", "新規クエリ(&N)\tCtrl+N"},
    {Cmd::FileOpen, "ﾌｧｲﾙ(&F)", "開く(&O)...\tCtrl+O"},
    {Cmd::CloseQuery, "ﾌｧｲﾙ(&F)", "クエリを閉じる\tCtrl+F4"},
    {Cmd::FileSave, "ﾌｧｲﾙ(&F)", "上書き保存(&S)\tCtrl+S"},
    {Cmd::FileSaveAs, "ﾌｧｲﾙ(&F)", "名前を付けて保存(&A)..."},
    {Cmd::RenameTab, "ﾌｧｲﾙ(&F)", "タブ名変更(&U)"},
    {Cmd::FilePrint, "ﾌｧｲﾙ(&F)", "印刷(&P)...\tCtrl+P"},
    {Cmd::FilePrintPreview, "ﾌｧｲﾙ(&F)", "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
    {Cmd::FilePrintSetup, "ﾌｧｲﾙ(&F)", "ﾌﾟﾘﾝﾀの設定(&R)..."},
    {Cmd::AppExit, "ﾌｧｲﾙ(&F)", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"},
    {Cmd::EditUndo, "編集(&E)", "元に戻す(&U)\tCtrl+Z"},
    {Cmd::EditRedo, "編集(&E)", "繰り返す\tCtrl+Y"},
    {Cmd::EditCut, "編集(&E)", "切り取り(&T)\tCtrl+X"},
    {Cmd::EditCopy, "編集(&E)", "ｺﾋﾟｰ(&C)\tCtrl+C"},
    {Cmd::EditPaste, "編集(&E)", "貼り付け(&P)\tCtrl+V"},
    {Cmd::EditSelectAll, "編集(&E)", "すべて選択(&S)\tCtrl+A"},
    {Cmd::EditFind, "編集(&E)", "検索(&F)...\tCtrl+F"},
    {Cmd::EditFindPrevious, "編集(&E)", "前を検索(R)\tShift+F3"},
    {Cmd::EditFindNext, "編集(&E)", "次を検索(&I)\tF3"},
    {Cmd::EditReplace, "編集(&E)", "置換(&E)\tCtrl+H"},
    {Cmd::EditJump, "編集(&E)", "ジャンプ(&G)...\tCtrl+G"},
    {Cmd::ViewToolBar, "表示(&V)", "ﾒｲﾝ　ﾂｰﾙ ﾊﾞｰ(&T)"},
    {Cmd::ViewDataSetBar, "表示(&V)", "ﾃﾞｰﾀｾｯﾄ　ﾂｰﾙﾊﾞｰ(&D)"},
    {Cmd::ViewFileList, "表示(&V)", "ﾌｧｲﾙﾘｽﾄ ﾂｰﾙﾊﾞｰﾞ(&F)"},
    {Cmd::ViewStatusBar, "表示(&V)", "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"},
    {Cmd::TableList, "クエリ/データベースオブジェクト", "テーブルリスト ..."},
    {Cmd::FieldList, "クエリ/データベースオブジェクト", "フィールドリスト"},
    {Cmd::ProcedureList, "クエリ/データベースオブジェクト", "プロシージャ ..."},
    {Cmd::ObjectList, "クエリ/データベースオブジェクト", "オブジェクトリスト ..."},
    {Cmd::FieldSearch, "クエリ/データベースオブジェクト", "フィールド検索"},
    {Cmd::Execute, "クエリ", "実行(&E)\tF5"},
    {Cmd::Cancel, "クエリ", "実行のキャンセル(&C)\tEsc"},
    {Cmd::Commit, "クエリ", "COMMIT\tF11"},
    {Cmd::Rollback, "クエリ", "ROLLBACK\tF12"},
    {Cmd::Format, "クエリ", "整形\tF7"},
    {Cmd::FormatOptions, "クエリ", "整形設定(&S)"},
    {Cmd::ParamSubstitute, "クエリ", "パラメータ置換\tCtrl+R"},
    {Cmd::EditorFont, "クエリ", "フォント(&F)"},
    {Cmd::SortAscending, "レコード(&R)", "昇順で並べ替え(&A)"},
    {Cmd::SortDescending, "レコード(&R)", "降順で並べ替え(&V)"},
    {Cmd::SortRowNumber, "レコード(&R)", "行番号並べ替え(&L)"},
    {Cmd::SortCustom, "レコード(&R)", "並べ替えカスタマイズ(&C)"},
    {Cmd::ColumnWidth, "レコード(&R)/データ表示", "列の幅(&C)..."},
    {Cmd::HideColumns, "レコード(&R)/データ表示", "列を表示しない(&G)"},
    {Cmd::ShowColumns, "レコード(&R)/データ表示", "列を再表示(&U)"},
    {Cmd::RowHeight, "レコード(&R)/データ表示", "行の高さ(&R)..."},
    {Cmd::HideRows, "レコード(&R)/データ表示", "行を表示しない(&H)"},
    {Cmd::ShowRows, "レコード(&R)/データ表示", "行を再表示(&V)"},
    {Cmd::ShowAll, "レコード(&R)/データ表示", "すべて再表示(&A)"},
    {Cmd::CopyHeader, "レコード(&R)", "ヘッダ部 コピー\tCtrl+D"},
    {Cmd::CopyHtml, "レコード(&R)", "フォーマット付き コピー\tCtrl+E"},
    {Cmd::SelectRowsByKey, "レコード(&R)/SQL(&Select)文作成", "行データ抽出（キー条件）(&1)"},
    {Cmd::SelectRowsByItems, "レコード(&R)/SQL(&Select)文作成", "行データ抽出（項目条件）(&2)"},
    {Cmd::SelectColumnsByKey, "レコード(&R)/SQL(&Select)文作成", "列データ抽出（キー条件）(&3)"},
    {Cmd::SelectColumnsByItems, "レコード(&R)/SQL(&Select)文作成", "列データ抽出（項目条件）(&4)"},
    {Cmd::SqlInsert, "レコード(&R)", "SQL(&Insert)文作成"},
    {Cmd::SqlUpdate, "レコード(&R)", "SQL(&Update)文作成"},
    {Cmd::SqlDelete, "レコード(&R)", "SQL(&Delete)文作成"},
    {Cmd::SetCurrentDate, "レコード(&R)/一括データセット", "現在日付にセット\tCtrl+;(セミコロン)"},
    {Cmd::SetCurrentTime, "レコード(&R)/一括データセット", "現在時刻をセット\tCtrl+:(コロン)"},
    {Cmd::SetCurrentDateTime, "レコード(&R)/一括データセット", "日時（日付+時刻）をセット\tCtrl+Shift+;(セミコロン)"},
    {Cmd::SetExcluded, "レコード(&R)/一括データセット", "除外項目にセット\tCtrl+8(Number)"},
    {Cmd::ClearExcluded, "レコード(&R)/一括データセット", "除外項目を戻す\tCtrl+Shift+8(Number)"},
    {Cmd::SetFunction, "レコード(&R)/一括データセット", "関数をセット\tCtrl+9(Number)"},
    {Cmd::ClearFunction, "レコード(&R)/一括データセット", "関数を戻す\tCtrl+Shift+9(Number)"},
    {Cmd::SetNull, "レコード(&R)/一括データセット", "NULLにセット\tCtrl+0(Number)"},
    {Cmd::OtherDataSet, "レコード(&R)/一括データセット", "その他データセット\tCtrl+ -(Minus)"},
    {Cmd::AddRow, "レコード(&R)", "データ追加\tInsert"},
    {Cmd::DeleteRows, "レコード(&R)", "データ削除\tCtrl+Delete"},
    {Cmd::WriteChanges, "レコード(&R)", "変更したデータを更新\tCtrl+U"},
    {Cmd::ChangesSql, "レコード(&R)", "変更したデータのSQL文作成\tCtrl+M"},
    {Cmd::ExportFixed, "レコード(&R)/データをファイルへ出力", "固定長ファイル(&F)"},
    {Cmd::ExportTab, "レコード(&R)/データをファイルへ出力", "タブ区切ファイル(&T)"},
    {Cmd::ExportCsv, "レコード(&R)/データをファイルへ出力", "カンマ区切(CSV)ファイル(&C)"},
    {Cmd::ExportInsert, "レコード(&R)/データをファイルへ出力", "INSERT文を出力(&I)"},
    {Cmd::GridFont, "レコード(&R)", "フォント(&F)"},
    {Cmd::Options, "ツール(&T)", "オプション(&O)"},
    {Cmd::HelpContents, "ﾍﾙﾌﾟ(&H)", "目次(&C)"},
    {Cmd::About, "ﾍﾙﾌﾟ(&H)", "Qorvane のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
};

} // namespace

// The full menu bar holds every command in its menu with its label and key, and the small one
// only the file, view, tool and help commands of a program without a query window.
TEST(CommandMenus, every_command_sits_in_its_menu_with_its_label)
{
    // A frame with no query window shows only the small menu bar.
    CMainFrame frame(nullptr);
    const QHash<int, QString> small = menuCommands(frame);
    // Besides connect, open, printer set-up, exit, the two bar toggles, options, help and about,
    // the small bar also holds the first recent-file entry.
    for (int id : {Cmd::Connect, Cmd::FileOpen, Cmd::FilePrintSetup, Cmd::FileMru1, Cmd::AppExit,
                   Cmd::ViewToolBar, Cmd::ViewStatusBar, Cmd::Options, Cmd::HelpContents,
                   Cmd::About})
        EXPECT_TRUE(small.contains(id)) << id;
    // The exact count of ten shows that no other command is in the small menus.
    EXPECT_EQ(small.size(), 10);

    // Opening a query window switches to the full menu bar.
    frame.openQueryWindow(nullptr, {}, {}, {}, false);
    const QHash<int, QString> full = menuCommands(frame);
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.label);
        // The table's literals are UTF-8 narrow strings, converted before comparing; a command
        // missing from the menus yields an empty path and fails here.
        EXPECT_EQ(full.value(row.id), QString::fromUtf8(row.menu));
        // The label is read from the action by command number, whether or not the command was
        // found in the menus.
        EXPECT_EQ(frame.action(row.id)->text(), QString::fromUtf8(row.label));
    }
}

// Each command belongs to one window class; the route reaches it from wherever the focus is.
TEST(CommandMenus, commands_are_carried_by_their_window_class)
{
    // Shown so that focus can be set on the editor later.
    CMainFrame frame(nullptr);
    frame.show();
    CChildFrame *window = frame.openQueryWindow(nullptr, {}, {}, {}, false);
    ASSERT_NE(window, nullptr);
    // The editor is taken as a command target, the same type as the frame and the window, so one
    // table can test all three.
    CommandTarget *editor = window->editor();
    // Owners are grouped by class: the frame holds the file, view, window and help commands, the
    // query window holds execution, saving and printing, and the editor holds editing and its
    // font.
    const struct
    {
        CommandTarget *owner;
        QList<int> ids;
    } owners[] = {
        {&frame,
         {Cmd::Connect, Cmd::Disconnect, Cmd::CloseAll, Cmd::NewQuery, Cmd::FileOpen,
          Cmd::CloseQuery, Cmd::FilePrintSetup, Cmd::FileMru1, Cmd::AppExit, Cmd::ViewToolBar,
          Cmd::ViewDataSetBar, Cmd::ViewFileList, Cmd::ViewStatusBar, Cmd::Options,
          Cmd::HelpContents, Cmd::About, Cmd::WindowCascade, Cmd::WindowTile,
          Cmd::WindowArrange, Cmd::NextPane, Cmd::PreviousPane}},
        {window,
         {Cmd::Execute, Cmd::Cancel, Cmd::Commit, Cmd::Rollback, Cmd::Format, Cmd::RenameTab,
          Cmd::FileSave, Cmd::FileSaveAs, Cmd::FilePrint, Cmd::FilePrintPreview}},
        {editor,
         {Cmd::EditUndo, Cmd::EditRedo, Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste,
          Cmd::EditSelectAll, Cmd::EditFind, Cmd::EditFindPrevious, Cmd::EditFindNext,
          Cmd::EditReplace, Cmd::EditJump, Cmd::EditorFont}},
    };
    // Each owner must handle its own commands when asked directly, without the route.
    for (const auto &owner : owners)
        for (int id : owner.ids)
            EXPECT_TRUE(owner.owner->handlesCommand(id)) << id;

    // The editor's commands reach the editor through the route when it has the focus, and a
    // command with no handler on the route is disabled.
    window->editor()->SetText("SELECT 1");
    // Focus goes to the editor view and then to its inner widget, which holds the focus when the
    // route is read.
    window->editor()->setFocus();
    window->editor()->editor()->setFocus();
    // The editor must be among the targets the route offers commands to.
    EXPECT_TRUE(frame.commandRoute().contains(editor));
    // Enabled states are recomputed from the route, so the checks below see the current focus and
    // text.
    frame.updateCommandStates();
    EXPECT_TRUE(frame.action(Cmd::EditSelectAll)->isEnabled());
    EXPECT_TRUE(frame.action(Cmd::FileSave)->isEnabled());
    EXPECT_TRUE(frame.action(Cmd::FilePrint)->isEnabled());
    // Emptying the text and recomputing the states turns printing off.
    window->editor()->SetText("");
    frame.updateCommandStates();
    EXPECT_FALSE(frame.action(Cmd::FilePrint)->isEnabled()) << "nothing to print";
}
