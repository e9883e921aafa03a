/*
 * Registers TskSkinProvider in the framework's class registry. It publishes the settings a form
 * file can set, through their setters, and the skin data as a sub-object. The constructor binds
 * the provider's skin data to section FORM.
 */
#include "skin/controls/TskSkinProvider.h"

#include "framework/FormReader.h"

// The lambda fills a function-local static, so it runs once, on the first call, and RegisterClass
// happens a single time.
const TClassInfo& TskSkinProvider::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskSkinProvider;
    TClassInfo i("TskSkinProvider", &TComponent::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskSkinProvider(o); });
    publish::SubObject(i, "SkinData", &C::SkinData);
    publish::Enum(i, "CaptionAlignment", &C::SetCaptionAlignment,
                  {{"taLeftJustify", taLeftJustify},
                   {"taRightJustify", taRightJustify},
                   {"taCenter", taCenter}});
    publish::Str(i, "MenuLineSkin", &C::SetMenuLineSkin);
    publish::Str(i, "TitleSkin", &C::SetTitleSkin);
    publish::Bool(i, "ShowAppIcon", &C::SetShowAppIcon);
    publish::Bool(i, "UseGlobalColor", &C::SetUseGlobalColor);
    publish::Bool(i, "ScreenSnap", &C::SetScreenSnap);
    publish::Int(i, "SnapBuffer", &C::SetSnapBuffer);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskSkinProvider::TskSkinProvider(TComponent* owner) : TComponent(owner) {
  fSkinData.SetSkinSection("FORM");
}
