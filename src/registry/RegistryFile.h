#pragma once

#include "FileAccess.h"
#include "RegKeyNode.h"

#include <functional>
#include <string>

namespace registry {

// The file of one root key ("<folder>/HKEY_LOCAL_MACHINE.reg"). Readers see the last whole
// file; a change locks "<file>.lock", reads the file again, edits the tree and puts the new
// text in place by writing "<file>.new", syncing it and renaming it over the file, so that a
// crash at any point leaves either the old or the new file.
class RegistryFile {
public:
    // Edits the freshly read tree; returns a status and sets `changed` when there is
    // something to write. The tree is thrown away unless the status is 0.
    using Edit = std::function<long(RegKeyNode& tree, bool& changed)>;

    // `files` must outlive this object.
    RegistryFile(FileAccess& files, std::string folder, std::string rootName);

    // Fills `tree` (named after the root) from the file. A missing file or folder is an empty
    // root. Returns 0, ERROR_REGISTRY_CORRUPT for a file that is not a registry file of this
    // root, or the status of the failed read.
    long Load(RegKeyNode& tree) const;
    // Runs `edit` on the current tree while holding the lock and writes the result when it
    // changed something. Returns the edit's status, or the first failed file step; after a
    // failure the file on disk is the one before the change, and a broken file is left as it
    // is (ERROR_REGISTRY_CORRUPT).
    long Change(const Edit& edit);

    std::string Path() const { return m_folder + "/" + m_rootName + ".reg"; }

private:
    long Save(const RegKeyNode& tree);

    FileAccess& m_files;
    std::string m_folder;
    std::string m_rootName;
};

} // namespace registry
