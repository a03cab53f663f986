#pragma once

#include "registry/Registry.h"

#include <string>

namespace regwarp {

// Copies and deletes key trees below one root key. Paths are relative to that root. Every
// registry step that fails is remembered (Failed), so that the caller can tell a whole copy
// from a partial one; the copy itself goes on as far as it can.
class KeyCopier {
public:
    // `registry` must outlive the copier.
    KeyCopier(registry::Registry& registry, registry::HKEY root);

    // Copies the subkeys of `source` into `target`, recursively (each key's values before its
    // subkeys), then the values of `source` itself. A missing source still leaves an empty
    // target key. Returns CopyValues' result for the key itself.
    int CopyTree(const std::string& source, const std::string& target);
    // Makes `target` when needed and writes every value of `source` into it, byte for byte,
    // in reverse enumeration order. Returns 1 when at least one value was written, else 0.
    int CopyValues(const std::string& source, const std::string& target);
    // Deletes `path` with all its subkeys, deepest first. Returns the status of the last
    // step: 0, ERROR_BADKEY for an empty path, or the status of the step that failed (a
    // subkey that cannot be deleted ends the work there).
    long DeleteTree(const std::string& path);
    // True when `path` opens.
    bool CanOpen(const std::string& path);

    // True once any registry step has failed.
    bool Failed() const { return m_failed; }

private:
    void CopySubkeys(const std::string& source, const std::string& target);
    long DeleteTree(registry::HKEY parent, const std::string& path);
    // Notes a failed step; returns whether `status` was a success.
    bool Check(long status);

    registry::Registry& m_registry;
    registry::HKEY m_root;
    bool m_failed = false;
};

} // namespace regwarp
