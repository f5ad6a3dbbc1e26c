#pragma once
// The notes tree of a shown window: a node found by its caption, and a node
// made the focused and only selected one, as a click does.

#include "app/ui/BookmarksForm.h"
#include "platform/AnsiCodec.h"

#include <QString>

namespace NotesTreeFixtures {

inline QString Caption(const TBookmarksForm& form, TNode* node) {
    const TNoteData* data = form.vstNotes.GetNodeData(node);
    return data ? AnsiCodec::ToUnicode(data->Caption) : QString();
}

inline TNode* FindNote(const TBookmarksForm& form, const QString& caption) {
    for (TNode* node = form.vstNotes.GetFirst(); node; node = form.vstNotes.GetNext(node))
        if (Caption(form, node) == caption) return node;
    return nullptr;
}

inline void Focus(TBookmarksForm& form, TNode* node) {
    form.vstNotes.ClearSelection();
    form.vstNotes.SetFocusedNode(node);
    form.vstNotes.SetSelected(node, true);
}

} // namespace NotesTreeFixtures
