// Pictures that are not plain bitmaps (PNG with alpha, JPEG) and TPicture, the holder that a
// control publishes and form data fills ("Picture.Data": the class name as a short string,
// then the picture's bytes).
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "framework/TBitmap.h"
#include "platform/WindowDefs.h"

// A PNG picture; pictures with an alpha channel are blended when drawn.
class TPngImage : public TGraphic {
  P1_DECLARE_CLASS()

 public:
  int Width() const override { return fBitmap.Width(); }
  int Height() const override { return fBitmap.Height(); }
  bool HasAlpha() const { return fBitmap.PixelFormat() == pf32bit; }
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void LoadFromStream(TStream& stream) override;
  void Assign(const TPersistent& source) override;
  const TBitmap& Bitmap() const { return fBitmap; }

 private:
  TBitmap fBitmap;
};

class TJPEGImage : public TGraphic {
  P1_DECLARE_CLASS()

 public:
  int Width() const override { return fBitmap.Width(); }
  int Height() const override { return fBitmap.Height(); }
  void Draw(TCanvas& canvas, const TRect& rect) override { fBitmap.Draw(canvas, rect); }
  void LoadFromStream(TStream& stream) override;
  void Assign(const TPersistent& source) override;
  const TBitmap& Bitmap() const { return fBitmap; }

 private:
  TBitmap fBitmap;
};

class TPicture : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // The picture, or null when empty.
  TGraphic* Graphic() const { return fGraphic.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  // The picture as a bitmap: replaces a picture of another kind with an empty bitmap.
  TBitmap& Bitmap();
  int Width() const { return fGraphic ? fGraphic->Width() : 0; }
  int Height() const { return fGraphic ? fGraphic->Height() : 0; }
  // Picks the class by the file's signature (BMP, PNG, JPEG).
  void LoadFromFile(const std::string& path);
  void LoadFromBytes(std::span<const std::uint8_t> bytes);
  // Form-data form: a short string with the graphic class name ("TPngImage", "TBitmap",
  // "TJPEGImage"), then the picture's bytes. Raises EReadError for an unknown class.
  void ReadData(std::span<const std::uint8_t> data);
  void Assign(const TPersistent& source) override;

  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange)
      OnChange();
  }
  std::unique_ptr<TGraphic> fGraphic;
};

// A window icon: a 32-bit picture with alpha (read from BMP, PNG or JPEG data) and the platform
// icon made from it on first use.
class TIcon : public TGraphic {
  P1_DECLARE_CLASS()

 public:
  TIcon() = default;
  ~TIcon() override;
  TIcon(const TIcon&) = delete;
  TIcon& operator=(const TIcon&) = delete;

  int Width() const override { return fBitmap.Width(); }
  int Height() const override { return fBitmap.Height(); }
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void LoadFromStream(TStream& stream) override;
  void LoadFromBytes(std::span<const std::uint8_t> bytes);
  void Assign(const TPersistent& source) override;
  // The platform icon; null while the icon is empty.
  HICON Handle();
  std::function<void()> OnChange;

 private:
  void Changed();
  TBitmap fBitmap;
  HICON fHandle = nullptr;
};
