#include "RegistryFile.h"

#include "RegFileParser.h"
#include "RegFileWriter.h"
#include "RegistryTypes.h"

namespace registry {

RegistryFile::RegistryFile(FileAccess& files, std::string folder, std::string rootName)
    : m_files(files), m_folder(std::move(folder)), m_rootName(std::move(rootName)) {}

long RegistryFile::Load(RegKeyNode& tree) const {
    if (m_folder.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    std::string text;
    const long status = m_files.ReadFile(Path(), text);
    if (status == ERROR_FILE_NOT_FOUND) {
        return ERROR_SUCCESS;
    }
    if (status != ERROR_SUCCESS) {
        return status;
    }
    return RegFileParser::Parse(text, tree) ? ERROR_SUCCESS : ERROR_REGISTRY_CORRUPT;
}

long RegistryFile::Change(const Edit& edit) {
    if (m_folder.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    long status = m_files.MakeFolders(m_folder);
    std::unique_ptr<FileAccess::LockHolder> lock;
    if (status == ERROR_SUCCESS) {
        status = m_files.Lock(Path() + ".lock", lock);
    }
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // Read under the lock: another process may have changed the file since we last looked.
    RegKeyNode tree(m_rootName);
    bool changed = false;
    status = Load(tree);
    if (status == ERROR_SUCCESS) {
        status = edit(tree, changed);
    }
    return status == ERROR_SUCCESS && changed ? Save(tree) : status;
}

long RegistryFile::Save(const RegKeyNode& tree) {
    const std::string temporary = Path() + ".new";
    long status = m_files.WriteFile(temporary, RegFileWriter::Write(tree));
    if (status == ERROR_SUCCESS) {
        status = m_files.Rename(temporary, Path());
    }
    if (status != ERROR_SUCCESS) {
        m_files.Remove(temporary);
        return status;
    }
    return m_files.SyncFolder(m_folder);
}

} // namespace registry
