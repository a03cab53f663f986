/*
 * Lists tagdesk-cli's commands, each name with the summary the help shows and the function that
 * runs it.
 */
#include "Commands.h"

const std::vector<CliCommand>& Commands() {
    // A function-local static, so the table is built on the first call and shared by all later
    // ones; print is in it only when the build defines TAGDESK_CLI_PRINTS.
    static const std::vector<CliCommand> commands = {
        {"create", "Make a new, empty label file.", RunCreate},
        {"stats", "Count the labels of a label file.", RunStats},
        {"add", "Add a label.", RunAdd},
        {"list", "List the labels that match a search.", RunList},
        {"show", "Show one label in full.", RunShow},
        {"mark", "Mark labels for print.", RunMark},
        {"unmark", "Unmark labels for print.", RunUnmark},
        {"set-copies", "Set the number of copies of labels.", RunSetCopies},
        {"delete", "Delete labels.", RunDelete},
        {"import", "Add the labels of a label text file.", RunImport},
        {"export", "Write labels to a label text file.", RunExport},
        {"check", "Check a label file through and through.", RunCheck},
#ifdef TAGDESK_CLI_PRINTS
        {"print", "Print labels to a printer, a PDF file or a text file.", RunPrint},
#endif
    };
    return commands;
}
