// What every skin design in this folder shares: the options file built section by section, the
// pieces laid out into "Master.bmp" and cut into the skin's picture form, and the files written.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tools/skinart/SkinPiece.h"

struct TSkinFile {
  std::string Name;  // as stored in the skin folder
  std::vector<std::uint8_t> Data;
};

namespace skinart {

std::string Colour(TColor c);

// Gradient data: steps of (first colour, second colour, percent, kind).
struct TStep {
  TColor from, to;
  int percent;
};
std::string Gradient(std::initializer_list<TStep> steps, int kind);

struct TLine {
  std::string key;
  std::string value;              // literal, or
  const TPiece* piece = nullptr;  // a piece of Master.bmp, written in its notation
};

struct TSection {
  std::string name;
  std::string comment;
  std::vector<TLine> lines;
};

// The pieces of Master.bmp in layout order and the sections of the options file in file order.
class TSkinBuilder {
 public:
  TPiece* Add(TPiece piece) {
    fPieces.push_back(std::make_unique<TPiece>(std::move(piece)));
    return fPieces.back().get();
  }
  TSection& Section(std::string name, std::string comment) {
    fSections.push_back({std::move(name), std::move(comment), {}});
    return fSections.back();
  }
  const std::vector<std::unique_ptr<TPiece>>& Pieces() const { return fPieces; }
  const std::vector<TSection>& Sections() const { return fSections; }

 private:
  std::vector<std::unique_ptr<TPiece>> fPieces;
  std::vector<TSection> fSections;
};

void Set(TSection& s, std::string key, std::string value);
void Set(TSection& s, std::string key, TColor value);
void Set(TSection& s, std::string key, int value, bool);  // a number, not a colour
void Set(TSection& s, std::string key, const TPiece* piece);
// Text colours of a section: normal and hot, with an optional one-pixel shadow below.
void Text(TSection& s, TColor normal, TColor hot, TColor shadow = -1);
void Fill(TSection& s, TColor colour, TColor hot);
void Gradients(TSection& s, const std::string& normal, const std::string& hot);

// The three files of a skin, in the order they are packed: "Options.dat", "ButtonHuge.bmp"
// (the large button frame alone), "Master.bmp" (every piece the builder holds). `title` heads
// the options file. Deterministic: the same build always draws the same bytes.
std::vector<TSkinFile> WriteSkin(const TSkinBuilder& builder, const TPiece& hugeButton,
                                 const std::string& title);

}  // namespace skinart
