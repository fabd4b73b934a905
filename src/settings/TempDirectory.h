#pragma once

#include "settings/UiLanguage.h"

#include <QString>

namespace qs {

// The folder for export files: "qs500-<uid>" under the system's temporary folder, created with
// owner-only access. A fixed name in a shared folder could be planted by someone else, so an
// existing entry is used only when it is a real folder of this user that no one else can open.
// Returns the path with a trailing separator, or an empty string and the user's message in the
// given language in *error.
QString GetTempDirectory(UiLanguage language, QString* error = nullptr);

// A new file of this user in `folder` (created exclusively, mode 0600) for writers that want
// a path; its name starts with `prefix`. Empty on failure.
QString CreateScratchFile(const QString& folder, const QString& prefix);

// Moves `scratch` over `target` in one step: whatever had the target's name (a file, a
// symlink) is replaced, never followed. On failure the scratch file is removed.
bool ReplaceFileAtomically(const QString& scratch, const QString& target);

} // namespace qs
