// A script builds a dialog from controls and runs it modally; constants, list selection and the
// application object as scripts see them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "script/classes_binding.h"
#include "script/runtime.h"
#include "script/tests/binding_fixture.h"
#include "script_ui/forms_binding.h"

namespace {

class FormsBinding : public BindingFixture {
protected:
    FormsBinding() {
        AddModule<TksClassesModule>();
        ksRegisterFormsBinding();
        for (const TksHostModuleEntry& entry : *HostModuleList())
            if (entry.Name == "ks_iformsrtti") {
                const void* saved = script.OwnerTag;
                script.OwnerTag = ksHostTag;
                script.AddItem("", entry.Create(&script));
                script.OwnerTag = saved;
            }
    }
};

// Pixels in the rectangle that differ from the colour given.
int PixelsOtherThan(const TRasterImage& image, int left, int top, int right, int bottom,
                    std::uint32_t colour) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (image.At(x, y) != colour) ++count;
    return count;
}

TEST_F(FormsBinding, AScriptBuiltDialogRunsModallyUntilItsButtonSetsModalResult) {
    auto done = std::make_shared<bool>(false);
    TRasterImage grabbed;
    Application()->QueueCall([&grabbed] {
        TCustomForm* form = ModalForm();
        ASSERT_NE(form, nullptr);
        grabbed = form->GrabImage();
        TButton* button = nullptr;
        for (int i = 0; i < form->ControlCount(); ++i)
            if (auto* b = dynamic_cast<TButton*>(form->Controls(i))) button = b;
        if (!button) {
            form->SetModalResult(mrAbort);
            FAIL() << "no button on the form";
        }
        MouseClick(*button, 5, 5);
    });
    // Should the click go astray, the dialog still ends.
    Application()->QueueCallAfter(5000, [done] {
        if (*done) return;
        if (TCustomForm* form = ModalForm()) form->SetModalResult(mrAbort);
    });
    EXPECT_EQ(Run(R"(var F: TForm; B: TButton; E: TEdit; C: TCheckBox; CB: TComboBox; L: TListBox;
procedure Clicked(Sender: TObject);
begin
  WriteLn('clicked');
  F.ModalResult := mrOk;
end;
begin
  F := TForm.Create(nil);
  F.SetBounds(20, 20, 320, 240);
  F.Caption := 'Script dialog';
  B := TButton.Create(F);
  B.Parent := F;
  B.SetBounds(200, 150, 90, 30);
  B.Caption := 'OK';
  B.OnClick := 'Clicked';
  E := TEdit.Create(F);
  E.Parent := F;
  E.Left := 10; E.Top := 10; E.Width := 150;
  E.Text := 'abc';
  C := TCheckBox.Create(F);
  C.Parent := F;
  C.Left := 10; C.Top := 40;
  C.Caption := 'Printed';
  C.Checked := True;
  CB := TComboBox.Create(F);
  CB.Parent := F;
  CB.Left := 10; CB.Top := 70;
  CB.Items.Add('one'); CB.Items.Add('two');
  CB.ItemIndex := 1;
  L := TListBox.Create(F);
  L.Parent := F;
  L.SetBounds(180, 10, 120, 100);
  L.MultiSelect := True;
  L.Items.Add('a'); L.Items.Add('b'); L.Items.Add('c');
  L.Selected[2] := True;
  WriteLn(L.Selected[2]);
  WriteLn(L.Selected[1]);
  WriteLn(L.SelCount);
  WriteLn(CB.ItemIndex);
  WriteLn(B.Parent = F);
  WriteLn(F.ShowModal);
  WriteLn(F.ModalResult);
  WriteLn(E.Text + ' ' + CB.Text);
  F.Free;
end.)"),
              "True\nFalse\n1\n1\nTrue\nclicked\n1\n1\nabc two\n");
    *done = true;
    ASSERT_EQ(grabbed.Width, 320);
    ASSERT_EQ(grabbed.Height, 240);
    // The form's own colour, from a corner nothing covers.
    const std::uint32_t face = grabbed.At(5, 230);
    EXPECT_GT(PixelsOtherThan(grabbed, 200, 150, 290, 180, face), 100); // the button
    EXPECT_GT(PixelsOtherThan(grabbed, 180, 10, 300, 110, face), 100);  // the list
    EXPECT_GT(PixelsOtherThan(grabbed, 10, 10, 160, 30, face), 100);    // the edit
    EXPECT_EQ(PixelsOtherThan(grabbed, 20, 150, 110, 180, face), 0);    // nothing there
}

TEST_F(FormsBinding, ConstantsEnumerationsAndTheApplicationObject) {
    const std::string exe = std::filesystem::canonical("/proc/self/exe").string();
    for (const char* language : {"PascalScript", "C++Script", "BasicScript", "JScript"}) {
        SCOPED_TRACE(language);
        const std::string pascal = language == std::string("PascalScript") ? "begin\n" : "";
        const std::string end = language == std::string("PascalScript") ? "end." : "";
        const std::string cpp = language == std::string("C++Script") ? "{\n" : "";
        const std::string cppEnd = language == std::string("C++Script") ? "}" : "";
        const std::string sep = language == std::string("BasicScript") ? "\n" : ";\n";
        std::string body;
        for (const char* e : {"crSize", "crSizeAll", "mrYesToAll", "bsSizeToolWin", "VK_NUMPAD9",
                              "VK_F12", "caFree", "mbMiddle", "alClient", "Application.ExeName"})
            body += std::string("WriteLn(") + e + ")" + sep;
        EXPECT_EQ(Run(pascal + cpp + body + end + cppEnd, language),
                  "-22\n-22\n10\n5\n105\n123\n2\n2\n5\n" + exe + "\n");
    }
}

TEST_F(FormsBinding, BadArgumentsRaiseClearErrors) {
    TForm form(nullptr);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->Items().Add("only");
    AddHostObject("List1", list);
    AddHostObject("Form1", &form);
    ExpectEachRaises({
        {"begin List1.Selected[5] := True end.", "EListError"},
        {"begin WriteLn(List1.Selected[-1]) end.", "EListError"},
        {"var v: Variant; begin v := List1.Items; List1.Parent := v end.",
         "EInvalidObjectReference"},
    });
    EXPECT_EQ(list->Parent(), &form);
}

} // namespace

namespace {

TEST_F(FormsBinding, ScriptsSetAnEditsLetterCaseAndAFormsTitleButtons) {
    TForm form(nullptr);
    form.SetName("Form1");
    auto* edit = new TEdit(&form);
    edit->SetName("Edit1");
    edit->SetParent(&form);
    AddHostObject("Form1", &form);
    AddHostObject("Edit1", edit);
    EXPECT_EQ(Run("begin Edit1.Text := 'Mixed'; Edit1.CharCase := ecUpperCase;"
                  " WriteLn(Edit1.Text); Edit1.CharCase := ecLowerCase; WriteLn(Edit1.Text);"
                  " Form1.BorderIcons := [biSystemMenu, biHelp]; WriteLn(Form1.BorderIcons) end."),
              "MIXED\nmixed\n9\n");
    EXPECT_EQ(edit->CharCase(), ecLowerCase);
    EXPECT_EQ(form.BorderIcons(), (1u << biSystemMenu) | (1u << biHelp));
}

} // namespace
