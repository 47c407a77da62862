// State objects of the configuration window's controls: exactly the properties the rules
// read and write. A window that shows a control binds a view to it; a setter shows the new
// value at once, and the window hands the user's edits back as they happen.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quib {

struct TControl;

/// What changed in a control, for the window that shows it.
enum class Aspect { Caption, Hint, Enabled, Visible, Text, Checked, ItemIndex, Alignment, Down };

/// The window's side of a control: shows the control's state.
class ControlView {
 public:
  virtual ~ControlView() = default;
  /// aspect of control has a new value: show it now.
  virtual void Changed(TControl& control, Aspect aspect) = 0;
  /// Gives control the keyboard focus.
  virtual void Focus(TControl& control) = 0;
};

/// A property of a control: reads give the value, assignments store it and show it.
template <class T>
class Property {
 public:
  Property(TControl* owner, Aspect aspect, T value = T()) : value_(std::move(value)), owner_(owner), aspect_(aspect) {}
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  operator const T&() const noexcept { return value_; }
  const T& operator()() const noexcept { return value_; }
  Property& operator=(T value);
  /// Stores a value the window already shows (the user's edit) without showing it again.
  void Take(T value) { value_ = std::move(value); }

  friend bool operator==(const Property& property, const T& value) { return property.value_ == value; }
  friend std::ostream& operator<<(std::ostream& out, const Property& property) {
    return out << property.value_;
  }

 protected:
  T value_;
  TControl* owner_;
  Aspect aspect_;
};

/// Every control: a hint, shown as a tooltip, and the view of the window showing it.
struct TControl {
  TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl() = default;

  Property<std::string> Hint{this, Aspect::Hint};
  /// The window showing this control; null while none does.
  ControlView* view = nullptr;

  void Changed(Aspect aspect) {
    if (view) view->Changed(*this, aspect);
  }
};

template <class T>
Property<T>& Property<T>::operator=(T value) {
  value_ = std::move(value);
  owner_->Changed(aspect_);
  return *this;
}

/// A push button. Click() runs the same handler as a mouse click, shown or not.
struct TButton : TControl {
  Property<std::string> Caption{this, Aspect::Caption};
  Property<bool> Enabled{this, Aspect::Enabled, true};
  Property<bool> Visible{this, Aspect::Visible, true};
  std::function<void()> OnClick;

  void Click() const {
    if (OnClick) OnClick();
  }
};

struct TEdit;

/// An edit's text: what is stored is what the edit admits of the text given.
class EditText : public Property<std::string> {
 public:
  using Property::Property;
  EditText& operator=(std::string value);
};

struct TEdit : TControl {
  EditText Text{this, Aspect::Text};
  int MaxLength = 0;  ///< 0: no limit on typed characters
  /// Focusing the field selects its whole text (as a dialog does), unless this is false.
  bool AutoSelect = true;

  /// The part of text this edit admits; a plain edit admits every text.
  virtual std::string AdmittedText(std::string text) const { return text; }
};

inline EditText& EditText::operator=(std::string value) {
  Property::operator=(static_cast<TEdit*>(owner_)->AdmittedText(std::move(value)));
  return *this;
}

struct TCheckBox : TControl {
  Property<std::string> Caption{this, Aspect::Caption};
  Property<bool> Checked{this, Aspect::Checked};
};

/// A drop-down list without typing: Text is the selected item, empty when none is.
struct TComboBox : TControl {
  std::vector<std::string> Items;
  Property<int> ItemIndex{this, Aspect::ItemIndex, -1};
  /// Raised when the user selects an item, after ItemIndex has taken it.
  std::function<void()> OnChange;

  void Change() const {
    if (OnChange) OnChange();
  }

  std::string Text() const {
    const int index = ItemIndex;
    return index >= 0 && index < static_cast<int>(Items.size()) ? Items[index] : std::string();
  }
};

struct TLabel : TControl {
  Property<std::string> Caption{this, Aspect::Caption};
};

struct TGroupBox : TControl {
  Property<std::string> Caption{this, Aspect::Caption};
};

/// A column of the list: a width set below its minimum is raised to the minimum.
struct TListColumn {
  std::string Caption;
  int MinWidth = 0;
  enum class Align { Left, Center } Alignment = Align::Left;

  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width < MinWidth ? MinWidth : width; }

 private:
  int width_ = 0;
};

/// One item of the window's hidden menu: a caption and a shortcut in the stored encoding
/// (a virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt).
struct TMenuItem {
  std::string Caption;
  unsigned ShortCut = 0;
  std::function<void()> OnClick;
};

/// The letter a caption's "&" marks for the Alt accelerator, lower-cased; 0 when none
/// ("&&" shows one ampersand and marks nothing).
constexpr char AcceleratorOf(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    const char next = caption[i + 1];
    if (next == '&') {
      ++i;
      continue;
    }
    return next >= 'A' && next <= 'Z' ? static_cast<char>(next - 'A' + 'a') : next;
  }
  return 0;
}

namespace shortcut {
inline constexpr unsigned kShift = 0x2000;
inline constexpr unsigned kCtrl = 0x4000;
inline constexpr unsigned kAlt = 0x8000;
/// Whether a key pressed with these modifiers is the shortcut.
constexpr bool Matches(unsigned shortcut, unsigned virtual_key, bool shift, bool ctrl, bool alt) {
  return shortcut != 0 && (shortcut & 0xFF) == virtual_key && ((shortcut & kShift) != 0) == shift &&
         ((shortcut & kCtrl) != 0) == ctrl && ((shortcut & kAlt) != 0) == alt;
}
}  // namespace shortcut

}  // namespace quib
