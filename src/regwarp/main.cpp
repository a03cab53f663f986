// Regwarp: copies or deletes registry keys as its command line says.
#include "DisplayDetection.h"
#include "QtPrompts.h"
#include "Regwarp.h"
#include "TerminalPrompts.h"

#include <iostream>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::string commandLine = regwarp::JoinArguments(argc, argv);
    std::unique_ptr<regwarp::RegwarpPrompts> prompts;
    if (regwarp::DisplayDetection::FromEnvironment()) {
        prompts = std::make_unique<regwarp::QtPrompts>(argc, argv);
    } else {
        prompts = std::make_unique<regwarp::TerminalPrompts>(std::cin, std::cerr,
                                                             ::isatty(STDIN_FILENO) == 1);
    }
    return regwarp::Regwarp(registry::Registry::Default(), *prompts).Run(commandLine);
}
