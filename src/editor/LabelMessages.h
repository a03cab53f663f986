#pragma once

// The texts label windows show. %s takes a label's title, %1 a document's title.
namespace LabelMessages {

inline constexpr const char* BothEmpty = "ERROR: Both the Spine and Pocket1 are empty.";
inline constexpr const char* SpineEmpty = "ERROR: The Spine is empty.";
inline constexpr const char* NumbersField =
    "Numbers field must contain only digits, hyphens, commas, quotes and spaces.";
inline constexpr const char* SaveChanges = "Do you wish to save changes to Label %1?";
inline constexpr const char* DeleteActive = "Delete active label?";
inline constexpr const char* CopyTitle = "Copy To Label File";
inline constexpr const char* MoveTitle = "Move To Label File";
inline constexpr const char* LabelFilter = "Label Files (*.lbl)|*.lbl|All Files (*.*)|*.*||";
inline constexpr const char* DiskFullChooseAnother =
    "Disk is full.\nChoose another label file or cancel.";
inline constexpr const char* MoveToSameFile =
    "Moving labels to the same file is an unsupported function.";
inline constexpr const char* Edited = "Edited";
inline constexpr const char* NotEdited = "Not Edited";
inline constexpr const char* Marked = "Marked";
inline constexpr const char* Printed = "Printed";
inline constexpr const char* NotMarked = "Not Marked";

} // namespace LabelMessages
