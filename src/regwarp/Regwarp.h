#pragma once

#include "CommandLine.h"
#include "KeyCopier.h"
#include "RegwarpPrompts.h"

#include "registry/Registry.h"

#include <string_view>

namespace regwarp {

// The program: copies a key with its values and subkeys to another key under the same root,
// optionally deleting the source afterwards, or deletes a key on its own, as its command line
// says. Reports nothing but the usage and the delete question.
class Regwarp {
public:
    static constexpr const char* UsageText =
        "Input Keys Not Specified!\n    USAGE: Regwarp -s:<source key> -t:<target key> "
        "[-k:<root key>] [-d] [-nc]\n\nUse the -d flag (delete key) to delete the source key "
        "after the copy is complete. To perform a delete on a key, use the delete flag with "
        "only the source key specified. Use the -nc (no confirmation) flag to delete without "
        "a confirmation dialog. HKEY_LOCAL_MACHINE is used if the root key is not specifed.";
    static constexpr const char* UsageCaption = "Regwarp Version 1.20";
    static constexpr const char* ConfirmText = "Warning! Specified key will be deleted! Continue?";
    static constexpr const char* ConfirmCaption = "Regwarp";

    // Both must outlive the object.
    Regwarp(registry::Registry& registry, RegwarpPrompts& prompts);

    // Carries out `commandLine` (the text after the program name). Returns the exit status:
    // 0 when every registry step succeeded or there was nothing to do (usage shown, no
    // source, delete cancelled), 1 when a step failed, such as a source key that does not
    // exist. After a copy that did not fully succeed the source is kept even with -d.
    int Run(std::string_view commandLine);

private:
    int DeleteOnly(const CommandLine& options, KeyCopier& copier);
    int Copy(const CommandLine& options, KeyCopier& copier);
    // Deletes `path` when it opens; false when it does not or the delete fails.
    static bool DeleteIfItOpens(KeyCopier& copier, const std::string& path);

    registry::Registry& m_registry;
    RegwarpPrompts& m_prompts;
};

} // namespace regwarp
