# tagdesk_add_version_note(<target> INTERNAL_NAME <name> DESCRIPTION <text>)
#
# Stamps the program's version values into <target> as an ELF note (owner "tagdesk", type 1) in
# the section .note.tagdesk.version, which the About box reads back from the file. The
# descriptor holds pairs of zero-terminated texts, a value name and its value; the bytes are
# written as numbers so that no value needs quoting in C++.
function(tagdesk_add_version_note target)
    cmake_parse_arguments(NOTE "" "INTERNAL_NAME;DESCRIPTION" "" ${ARGN})
    set(pairs
        "ProductName=${TAGDESK_PRODUCT_NAME}"
        "ProductVersion=${PROJECT_VERSION}"
        "LegalCopyright=${TAGDESK_COPYRIGHT}"
        "CompanyName=${TAGDESK_COMPANY}"
        "InternalName=${NOTE_INTERNAL_NAME}"
        "FileDescription=${NOTE_DESCRIPTION}"
        "FileVersion=${PROJECT_VERSION}")
    set(hex "")
    foreach(pair IN LISTS pairs)
        string(FIND "${pair}" "=" equals)
        string(SUBSTRING "${pair}" 0 ${equals} name)
        math(EXPR start "${equals} + 1")
        string(SUBSTRING "${pair}" ${start} -1 value)
        string(HEX "${name}" name_hex)
        string(HEX "${value}" value_hex)
        string(APPEND hex "${name_hex}00${value_hex}00")
    endforeach()
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    math(EXPR padded "(${size} + 3) / 4 * 4")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT [==[
// Written by CMake (tagdesk_add_version_note): the version note of @target@.
#include <cstdint>

namespace {

struct VersionNote {
    std::uint32_t nameSize;
    std::uint32_t descriptorSize;
    std::uint32_t type;
    char owner[8];
    unsigned char descriptor[@padded@];
};

#if defined(__has_attribute) && __has_attribute(retain)
#define TAGDESK_RETAIN retain,
#else
#define TAGDESK_RETAIN
#endif

// Kept by the compiler (used) and by the linker's garbage collection (retain), though nothing
// refers to it: it is read from the file only.
[[gnu::section(".note.tagdesk.version"), gnu::used, gnu::aligned(4)]] __attribute__((
    TAGDESK_RETAIN unused)) const VersionNote note = {8, @size@, 1, "tagdesk", {@bytes@}};

} // namespace
]==] @ONLY)
    target_sources(${target} PRIVATE ${source})
endfunction()
