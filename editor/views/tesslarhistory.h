#pragma once

// The kinds of undoable map edits. The kind is the undo command's id, so it
// decides which consecutive steps the undo stack folds into one.
namespace TesslarHistory {

enum Type {
    EditTiles = 0,
    EditTitle = 1,
    EditAuthor = 2,
    EditLock = 3,
    EditVersion = 4,
    EditTimeLimit = 5,
    EditOptions = 6,
    EditClue = 7,
    EditNote = 8,
    EditResize = 9,
};

}
