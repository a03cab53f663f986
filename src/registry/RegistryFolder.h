#pragma once

#include <string>

namespace registry {

// Where the registry files of this user live.
class RegistryFolder {
public:
    // The folder named by TAGDESK_REGISTRY when that is set and not empty, else
    // $XDG_CONFIG_HOME/tagdesk/registry (XDG_CONFIG_HOME defaulting to ~/.config). Read from
    // the environment at every call. Empty when not even a home folder is known.
    static std::string FromEnvironment();
};

} // namespace registry
