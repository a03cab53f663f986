#include "Regwarp.h"

namespace regwarp {

Regwarp::Regwarp(registry::Registry& registry, RegwarpPrompts& prompts)
    : m_registry(registry), m_prompts(prompts) {}

int Regwarp::Run(std::string_view commandLine) {
    const CommandLine options = ParseCommandLine(commandLine);
    KeyCopier copier(m_registry, ResolveRootKey(options.rootKeyName));
    if (options.sourcePath.empty() && options.targetPath.empty()) {
        m_prompts.ShowUsage(UsageText, UsageCaption);
        return 0;
    }
    if (options.sourcePath.empty()) {
        return 0;
    }
    if (options.targetPath.empty()) {
        return options.deleteFlag ? DeleteOnly(options, copier) : 0;
    }
    return Copy(options, copier);
}

int Regwarp::DeleteOnly(const CommandLine& options, KeyCopier& copier) {
    if (!options.noConfirmation && !m_prompts.ConfirmDelete(ConfirmText, ConfirmCaption)) {
        return 0;
    }
    return DeleteIfItOpens(copier, options.sourcePath) ? 0 : 1;
}

int Regwarp::Copy(const CommandLine& options, KeyCopier& copier) {
    copier.CopyTree(options.sourcePath, options.targetPath);
    if (copier.Failed()) {
        return 1; // a move whose copy is incomplete must not lose the source as well
    }
    if (options.deleteFlag && !DeleteIfItOpens(copier, options.sourcePath)) {
        return 1;
    }
    return 0;
}

bool Regwarp::DeleteIfItOpens(KeyCopier& copier, const std::string& path) {
    return copier.CanOpen(path) && copier.DeleteTree(path) == registry::ERROR_SUCCESS;
}

} // namespace regwarp
