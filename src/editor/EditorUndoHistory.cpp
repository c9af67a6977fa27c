/*
 * Keeps undo and redo stacks of frames, each frame a list of changes. record builds frames one
 * change at a time, or collects changes into one frame between beginGroup and endGroup. undo and
 * redo move the last frame from one stack to the other through replay.
 */
#include "EditorUndoHistory.h"

void EditorUndoHistory::clear()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_building.clear();
}

void EditorUndoHistory::record(const EditorChange &change)
{
    // Outside a group, every change becomes a frame of its own and ends the redo history.
    if (!m_grouping) {
        m_building.clear();
        m_redoStack.clear();
    }
    m_building.changes.append(change);
    if (!m_grouping) {
        m_undoStack.append(m_building);
        m_building.clear();
    }
}

void EditorUndoHistory::beginGroup()
{
    m_building.clear();
    m_redoStack.clear();
    m_grouping = true;
}

void EditorUndoHistory::endGroup()
{
    m_grouping = false;
    if (!m_building.isEmpty())
        m_undoStack.append(m_building);
    m_building.clear();
}

bool EditorUndoHistory::undo(const Replace &replace)
{
    return replay(m_undoStack, m_redoStack, replace);
}

bool EditorUndoHistory::redo(const Replace &replace)
{
    return replay(m_redoStack, m_undoStack, replace);
}

bool EditorUndoHistory::replay(QList<CQryUndoFrame> &from, QList<CQryUndoFrame> &to,
                               const Replace &replace)
{
    if (from.isEmpty())
        return false;
    const CQryUndoFrame step = from.takeLast();
    CQryUndoFrame reverse;
    // Changes are undone last first, and the reverse frame holds them in that order. Replaying the
    // reverse frame, also last first, then applies them in their original order.
    for (qsizetype i = step.changes.size() - 1; i >= 0; --i) {
        const EditorChange &change = step.changes.at(i);
        reverse.changes.append(change.reversed());
        replace(change.newStart, change.newEnd, change.textBefore);
    }
    to.append(reverse);
    return true;
}
