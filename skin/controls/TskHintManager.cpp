/*
 * Publishes the hint manager and its HintKind appearance to the form reader, and applies the
 * settings once the form is read. Most of the kind's properties are plain fields filled by small
 * readers templated on a pointer to member. The manager's properties go through its setters. When
 * loading ends, Loaded restores the "HINT" section if none was given and hands PauseHide to the
 * application.
 */
#include "skin/controls/TskHintManager.h"

#include "framework/FormReader.h"
#include "framework/Forms.h"

namespace {

// The field is a template argument, not a captured value, so each instantiation makes its own
// capture-free lambda that writes that one field.
template <int TskHintKind::*Field>
void IntField(TClassInfo& info, const char* name) {
  publish::Property<TskHintKind>(info, name, [](TskHintKind& k, const TFormValue& v, TFormReader&) {
    // The form integer is narrowed to int.
    k.*Field = static_cast<int>(formvalue::Integer(v));
  });
}

template <TColor TskHintKind::*Field>
void ColorField(TClassInfo& info, const char* name) {
  publish::Property<TskHintKind>(info, name, [](TskHintKind& k, const TFormValue& v, TFormReader&) {
    k.*Field = formvalue::Color(v);
  });
}

}  // namespace

const TClassInfo& TskHintKind::StaticClassInfo() {
  static const TClassInfo info = [] {
    using K = TskHintKind;
    // There is no factory and no RegisterClass here, so form data reaches a kind only through a
    // published sub-object, such as the manager's HintKind.
    TClassInfo i("TskHintKind", &TPersistent::StaticClassInfo());
    publish::Property<K>(i, "Style", [](K& k, const TFormValue& v, TFormReader&) {
      // Each name in the form data maps to the hint style of the same suffix. A name outside this
      // table is handled by formvalue::Enum.
      k.Style = static_cast<TskHintStyle>(formvalue::Enum(v, {{"hsSimply", hsSimply},
                                                              {"hsComics", hsComics},
                                                              {"hsEllipse", hsEllipse},
                                                              {"hsBalloon", hsBalloon},
                                                              {"hsStandard", hsStandard},
                                                              {"hsNone", hsNone}}));
    });
    ColorField<&K::Color>(i, "Color");
    ColorField<&K::ColorBorderTop>(i, "ColorBorderTop");
    ColorField<&K::ColorBorderBottom>(i, "ColorBorderBottom");
    IntField<&K::BevelWidth>(i, "BevelWidth");
    IntField<&K::Radius>(i, "Radius");
    IntField<&K::ExOffset>(i, "ExOffset");
    IntField<&K::MarginH>(i, "MarginH");
    IntField<&K::MarginV>(i, "MarginV");
    IntField<&K::MaxWidth>(i, "MaxWidth");
    IntField<&K::Transparency>(i, "Transparency");
    IntField<&K::GradientPercent>(i, "GradientPercent");
    IntField<&K::TexturePercent>(i, "TexturePercent");
    IntField<&K::Bevel>(i, "Bevel");
    IntField<&K::ShadowOffset>(i, "ShadowOffset");
    IntField<&K::ShadowBlur>(i, "ShadowBlur");
    IntField<&K::ShadowTransparency>(i, "ShadowTransparency");
    publish::Property<K>(i, "ShadowEnabled", [](K& k, const TFormValue& v, TFormReader&) {
      k.ShadowEnabled = formvalue::Boolean(v);
    });
    publish::Property<K>(i, "GradientData", [](K& k, const TFormValue& v, TFormReader&) {
      k.GradientData = formvalue::String(v);
    });
    publish::Property<K>(i, "TextureFile", [](K& k, const TFormValue& v, TFormReader&) {
      k.TextureFile = formvalue::String(v);
    });
    // Shadows are always black and the blur is the shadow's own: both are accepted and ignored.
    publish::Property<K>(i, "ShadowColor",
                         [](K&, const TFormValue& v, TFormReader&) { formvalue::Color(v); });
    publish::Property<K>(i, "Blur",
                         [](K&, const TFormValue& v, TFormReader&) { formvalue::Integer(v); });
    publish::Property<K>(i, "Texture.Data", [](K& k, const TFormValue& v, TFormReader&) {
      // Only binary form data is accepted as texture bytes; any other kind stops the read with
      // EReadError.
      if (v.Kind != TFormValueKind::kBinary)
        throw EReadError("Invalid property value");
      // The binary payload is held in the value's Text, and its bytes are handed to the picture
      // unchanged.
      k.Texture().ReadData(
          std::span(reinterpret_cast<const std::uint8_t*>(v.Text.data()), v.Text.size()));
    });
    publish::SubObject(i, "Font", &K::Font);
    return i;
  }();
  return info;
}

TPersistent* TskHintKind::GetOwner() const {
  // The owner is the manager given at construction, held by reference, so the manager must outlive
  // the kind. The manager's own fHintKind member does.
  return &fManager;
}

const TClassInfo& TskHintManager::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskHintManager;
    TClassInfo i("TskHintManager", &TComponent::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskHintManager(o); });
    publish::SubObject(i, "HintKind", &C::HintKind);
    // Each preset name maps to the enumerator of the same name. Choosing a preset only stores it
    // and changes no HintKind field.
    publish::Enum(i, "Predefinitions", &C::SetPredefinitions,
                  {{"shSimply", shSimply},
                   {"shGradient", shGradient},
                   {"shTransparent", shTransparent},
                   {"shEllipse", shEllipse},
                   {"shBalloon", shBalloon},
                   {"shComicsGradient", shComicsGradient},
                   {"shComicsTransparent", shComicsTransparent},
                   {"shStandard", shStandard},
                   {"shNone", shNone},
                   {"shCustom", shCustom}});
    publish::Str(i, "SkinSection", &C::SetSkinSection);
    publish::Bool(i, "UseSkinData", &C::SetUseSkinData);
    publish::Bool(i, "HTMLMode", &C::SetHTMLMode);
    publish::Int(i, "PauseHide", &C::SetPauseHide);
    publish::Bool(i, "Animated", &C::SetAnimated);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskHintManager::TskHintManager(TComponent* owner) : TComponent(owner) {}

void TskHintManager::Loaded() {
  TComponent::Loaded();
  // An empty SkinSection read from the form falls back to "HINT" here, after all properties are
  // set.
  if (fSkinSection.empty())
    fSkinSection = "HINT";
  // Loaded returns without setting the pause when no application object exists.
  if (Application)
    Application->HintHidePause = fPauseHide;
}
