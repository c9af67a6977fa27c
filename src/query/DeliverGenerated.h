#pragma once

#include <QString>

class CChildFrame;

// Hands statements generated from schema objects to a query window: laid out by a fresh
// default formatter when "QrySqlAutoBeaut" is 1 (kept as they are when that fails), appended
// to the editor and selected there, and run at once for a SELECT (kind 0) when "AutoExec" is
// 1. Nothing happens for an empty text or without a window. UI thread only.
void DeliverGenerated(CChildFrame *frame, const QString &text, int kind);
