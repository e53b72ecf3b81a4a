// The object-properties dialog of the rich-edit control, and what it reads of an embedded
// object from its stored data: no object server runs here, so the type comes from the object's
// own document and the view switch changes how the text shows it.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>
#include <vector>

#include "objects/rich_edit.h"
#include "platform/ole/compound_file.h"
#include "platform/ole/ole_container.h"
#include "platform/ole/ole_presentation.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"

namespace {

// The value of "\objclass" in the group, or "".
std::string objectClassOf(const std::string& group) {
    const std::string key = "\\objclass";
    const std::size_t at = group.find(key);
    if (at == std::string::npos) return {};
    std::size_t i = at + key.size();
    while (i < group.size() && group[i] == ' ')
        ++i;
    const std::size_t end = group.find_first_of("}{\\", i);
    return Trim(group.substr(i, end == std::string::npos ? std::string::npos : end - i));
}

// The bytes of the "\objdata" destination's hexadecimal text.
std::vector<std::uint8_t> objectDataOf(const std::string& group) {
    std::vector<std::uint8_t> bytes;
    const std::size_t at = group.find("\\objdata");
    if (at == std::string::npos) return bytes;
    int high = -1;
    for (std::size_t i = at + 8; i < group.size() && group[i] != '}' && group[i] != '{'; ++i) {
        const char c = group[i];
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return bytes;
}

// The native data of an OLE1 object stream: version, format, three length-prefixed names, then
// the data's length and the data. Empty when the stream is cut short.
std::span<const std::uint8_t> nativeDataOf(std::span<const std::uint8_t> s) {
    std::size_t at = 8;
    auto u32 = [&](std::uint32_t& v) {
        if (s.size() < at + 4) return false;
        v = s[at] | s[at + 1] << 8 | s[at + 2] << 16 | static_cast<std::uint32_t>(s[at + 3]) << 24;
        at += 4;
        return true;
    };
    for (int name = 0; name < 3; ++name) {
        std::uint32_t length = 0;
        if (!u32(length) || length > s.size() - at) return {};
        at += length;
    }
    std::uint32_t size = 0;
    if (!u32(size) || size > s.size() - at) return {};
    return s.subspan(at, size);
}

// The control word (not a longer one that starts with it) stands in the group.
bool hasControlWord(const std::string& group, const std::string& word) {
    for (std::size_t at = group.find(word); at != std::string::npos;
         at = group.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if (end >= group.size() || !std::isalpha(static_cast<unsigned char>(group[end])))
            return true;
    }
    return false;
}

// The file and item a linked object's stream names: its class, topic and item strings; empty
// when the stream is cut short.
std::string linkSourceOf(std::span<const std::uint8_t> s) {
    std::size_t at = 8;
    std::string names[3];
    for (std::string& name : names) {
        if (s.size() < at + 4) return {};
        const std::uint32_t length =
            s[at] | s[at + 1] << 8 | s[at + 2] << 16 | static_cast<std::uint32_t>(s[at + 3]) << 24;
        at += 4;
        if (length > s.size() - at) return {};
        name.assign(reinterpret_cast<const char*>(s.data() + at), length);
        name = name.substr(0, name.find('\0'));
        at += length;
    }
    return names[2].empty() ? names[1] : names[1] + "!" + names[2];
}

} // namespace

void RichObjectLink(const std::string& group, bool& linked, bool& automatic, std::string& source) {
    automatic = hasControlWord(group, "\\objautlink");
    linked = automatic || hasControlWord(group, "\\objlink");
    source = linked ? linkSourceOf(objectDataOf(group)) : std::string();
}

std::string RichObjectUserType(const std::string& group) {
    const std::vector<std::uint8_t> data = objectDataOf(group);
    const std::span<const std::uint8_t> native = nativeDataOf(data);
    static constexpr std::uint8_t kCompoundSignature[] = {0xD0, 0xCF, 0x11, 0xE0};
    if (native.size() > 4 &&
        std::equal(std::begin(kCompoundSignature), std::end(kCompoundSignature), native.begin())) {
        try {
            const TCompoundFile document(native);
            const TOleObjectInfo info = ReadOleObjectInfo(document);
            if (!info.UserType.empty()) return info.UserType;
        } catch (const Exception&) {
            // A damaged document names nothing; the group's class still does.
        }
    }
    const std::string cls = objectClassOf(group);
    return cls.empty() ? std::string("Object") : cls;
}

bool TQvCustomRichEdit::ShowObjectProperties() {
    TObjectProperties props;
    if (!SelectedObjectProperties(props)) return false;
    TForm dialog(nullptr);
    dialog.SetName("RichObjectPropertiesDlg");
    dialog.SetCaption(props.Type + " Properties");
    dialog.SetBorderStyle(bsDialog);
    dialog.SetPosition(poScreenCenter);
    dialog.SetClientWidth(340);
    dialog.SetClientHeight(196);
    int top = 12;
    auto addLabel = [&](const std::string& name, const std::string& caption, int left) {
        auto* label = new TLabel(&dialog);
        label->SetName(name);
        label->SetParent(&dialog);
        label->SetCaption(caption);
        label->SetLeft(left);
        label->SetTop(top);
        return label;
    };
    for (const auto& [field, value] : {std::pair<std::string, std::string>{"Type", props.Type},
                                       {"Size", "Unknown"},
                                       {"Location", props.Location}}) {
        addLabel(field + "Caption", field + ":", 12);
        addLabel(field + "Value", value, 84);
        top += 24;
    }
    top += 6;
    auto addRadio = [&](const std::string& name, const std::string& caption, bool checked) {
        auto* radio = new TRadioButton(&dialog);
        radio->SetName(name);
        radio->SetParent(&dialog);
        radio->SetCaption(caption);
        radio->SetBounds(12, top, 200, 20);
        radio->SetChecked(checked);
        top += 24;
        return radio;
    };
    addRadio("ContentRB", "Display as content", !props.AsIcon);
    TRadioButton* icon = addRadio("IconRB", "Display as icon", props.AsIcon);
    if (props.Linked) {
        // The link's page: where the object comes from and how it updates. Opening or updating
        // needs the object's server, which this system does not have.
        top += 6;
        addLabel("LinkSourceCaption", "Link source:", 12);
        addLabel("LinkSourceValue", props.LinkSource, 84);
        top += 24;
        addLabel("UpdateCaption", "Update:", 12);
        addLabel("UpdateValue", props.AutoUpdate ? "Automatic" : "Manual", 84);
        top += 24;
        int left = 12;
        for (const auto& [name, caption] :
             {std::pair<std::string, std::string>{"OpenSourceB", "Open Source"},
              {"UpdateNowB", "Update Now"},
              {"BreakLinkB", "Break Link"}}) {
            auto* button = new TButton(&dialog);
            button->SetName(name);
            button->SetParent(&dialog);
            button->SetCaption(caption);
            button->SetBounds(left, top, 96, 25);
            if (name == "BreakLinkB")
                button->SetEnabled(false);
            else
                button->OnClick = [](TObject*) {
                    Application()->MessageBox(kOleNotAvailable, "Link Properties", MB_ICONERROR);
                };
            left += 104;
        }
        top += 33;
    }
    const int buttonsTop = std::max(160, top + 6);
    dialog.SetClientHeight(buttonsTop + 36);
    auto addButton = [&](const std::string& name, const std::string& caption, int left,
                         TModalResult result) {
        auto* button = new TButton(&dialog);
        button->SetName(name);
        button->SetParent(&dialog);
        button->SetCaption(caption);
        button->SetBounds(left, buttonsTop, 75, 25);
        button->SetModalResult(result);
        return button;
    };
    addButton("OkB", "OK", 172, mrOk)->SetDefault(true);
    addButton("CancelB", "Cancel", 253, mrCancel)->SetCancel(true);
    if (dialog.ShowModal() != mrOk) return false;
    if (icon->Checked() != props.AsIcon) SetSelectedObjectAsIcon(icon->Checked());
    return true;
}
