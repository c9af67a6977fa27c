#pragma once

#include "CQryUndoFrame.h"

#include <QList>
#include <functional>

// The editor's own undo and redo history: one step per change the user makes, or one step for
// all the changes made inside a group (a replace all). Undo and redo replay a step through the
// replace function the editor gives, which edits its text. Needs no widget; owned by the editor.
class EditorUndoHistory
{
public:
    // Replaces [start, end) of the editor's document with a text.
    using Replace = std::function<void(qsizetype start, qsizetype end, const QString &text)>;

    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    const QList<CQryUndoFrame> &undoStack() const { return m_undoStack; }

    // Forgets every step (a new text).
    void clear();
    // A change the user made: a step of its own, which empties the redo history, or one more
    // change of the open group.
    void record(const EditorChange &change);
    // The changes recorded until endGroup make one step; the redo history is emptied now.
    void beginGroup();
    void endGroup();

    // Takes the last undo (redo) step back through replace, last change first, and keeps the
    // reverse step for redo (undo). False when there is no step.
    bool undo(const Replace &replace);
    bool redo(const Replace &replace);

private:
    static bool replay(QList<CQryUndoFrame> &from, QList<CQryUndoFrame> &to,
                       const Replace &replace);

    QList<CQryUndoFrame> m_undoStack;
    QList<CQryUndoFrame> m_redoStack;
    CQryUndoFrame m_building;
    bool m_grouping = false;
};
