// Build step: the main window's form data must carry a stored skin "Greenline (internal)" whose
// container unpacks and loads into skin tables with the sections the windows paint from. Prints
// what is wrong and fails otherwise.
#include <cstdio>
#include <string>

#include "app/FormResources.h"
#include "framework/FormData.h"
#include "skin/store/TskIniText.h"
#include "skin/store/TskSkinTables.h"
#include "skin/store/TvkSkinConvertor.h"

namespace {

// Searches direct children only and returns the first one with the name; deeper objects are not
// found.
const TFormObject* FindObject(const TFormObject& parent, const std::string& name) {
  for (const TFormObject& child : parent.Children) {
    if (child.Name == name)
      return &child;
  }
  return nullptr;
}

// Returns a pointer into the property vector, so it stays valid only while that vector is alive
// and unchanged.
const TFormValue* FindProperty(const std::vector<TFormProperty>& properties,
                               const std::string& name) {
  for (const TFormProperty& p : properties) {
    if (p.Name == name)
      return &p.Value;
  }
  return nullptr;
}

// Returns 1 so that `return Fail(...)` in main makes the build step's exit status nonzero.
int Fail(const std::string& what) {
  std::fprintf(stderr, "Unit1 form data: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main() {
  try {
    const TFormObject form = ParseFormData(FormDataOf("Unit1"));
    const TFormObject* manager = FindObject(form, "skSkinManager1");
    if (!manager)
      return Fail("no skSkinManager1");
    const TFormValue* skins = FindProperty(manager->Properties, "InternalSkins");
    if (!skins || skins->Kind != TFormValueKind::kCollection)
      return Fail("skSkinManager1 has no InternalSkins");
    const TFormValue* data = nullptr;
    // The loop does not stop at a match: when several items carry the name, the Data of the last
    // one is checked.
    for (const TFormCollectionItem& item : skins->CollectionItems) {
      const TFormValue* name = FindProperty(item.Properties, "Name");
      if (name && name->Text == "Greenline (internal)")
        data = FindProperty(item.Properties, "Data");
    }
    // A Data property that is missing, is not binary, or holds no bytes fails before any unpacking
    // is tried.
    if (!data || data->Kind != TFormValueKind::kBinary || data->Text.empty())
      return Fail("no stored skin \"Greenline (internal)\" with container data");

    TMemoryStream stream;
    stream.WriteBuffer(data->Text.data(), static_cast<std::int64_t>(data->Text.size()));
    TvkSkinConvertor convertor;
    // The stream is only lent to the convertor and is released right after Unpack, while it is
    // still alive; Options() is read only after that.
    convertor.SetBorrowedPackedData(&stream);
    convertor.Unpack();
    convertor.ReleasePackedData();
    if (!convertor.Options())
      return Fail("the stored container holds no options");
    const auto* bytes = reinterpret_cast<const char*>(convertor.Options()->Memory());
    // The options block is taken as INI text of exactly DataSize() bytes, without relying on a
    // terminating zero.
    const TskIniText options(
        std::string(bytes, static_cast<std::size_t>(convertor.Options()->DataSize())));
    TskSkinTables tables;
    tables.LoadFromOptions(options, TskSkinSource{&convertor, ""});
    for (const char* section : {"GLOBALINFO", "FORM", "BUTTON", "EDIT", "GROUPBOX", "HINT"}) {
      // A negative index from FindSection means the section is absent.
      if (tables.FindSection(section) < 0)
        return Fail(std::string("the stored skin has no section ") + section);
    }
    if (tables.MasterBitmap().Empty())
      return Fail("the stored skin's master bitmap did not load");
    // This is an exact floating-point comparison with the loaded skin version.
    if (tables.SkinData().Version != 5.41)
      return Fail("the stored skin is not version 5.41");
  } catch (const Exception& e) {
    // Failures thrown by parsing, unpacking or loading are printed like the checks above and also
    // end with status 1.
    return Fail(e.Message());
  }
  return 0;
}
