// The system's numbers that the rules store and compare, named in one place: the virtual
// keys of the window's shortcuts and the edit styles of an alignment. The Win32 backend
// checks each against the system's own headers.
#pragma once

namespace quib {

/// Virtual keys, as the low byte of a stored shortcut holds them.
namespace key {
inline constexpr unsigned kEscape = 0x1B;
inline constexpr unsigned kDelete = 0x2E;
}  // namespace key

/// Styles of an edit field.
namespace edit_style {
inline constexpr unsigned kCenter = 0x0001;
inline constexpr unsigned kRight = 0x0002;
}  // namespace edit_style

}  // namespace quib
