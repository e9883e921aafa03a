// Lists of 8-bit strings: the abstract `TStrings` (what a memo's lines or a list control
// present) and the stored `TStringList`.
#pragma once

#include <string>
#include <vector>

class TStream;

class TStrings {
 public:
  virtual ~TStrings() = default;

  virtual int Count() const = 0;
  virtual const std::string& Get(int index) const = 0;
  virtual void Put(int index, const std::string& text) = 0;
  virtual void Insert(int index, const std::string& text) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  // Adds at the end (a sorted list puts it in order) and returns the index.
  virtual int Add(const std::string& text);

  const std::string& operator[](int index) const { return Get(index); }
  void AddStrings(const TStrings& other);
  void Assign(const TStrings& other);

  // Every line followed by CR LF. Setting splits at CR LF, LF or a lone CR; a final line break
  // does not make an empty last line.
  std::string Text() const;
  void SetText(const std::string& text);

  // Lookups compare ASCII case-insensitively unless CaseSensitive is set; -1 when not found.
  virtual int IndexOf(const std::string& text) const;
  int IndexOfName(const std::string& name) const;

  // "Name=Value" lines (the separator is NameValueSeparator). Names(i) is "" for a line without
  // the separator. SetValue replaces the first line of that name, adds one when missing, and an
  // empty value removes the line.
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string Values(const std::string& name) const;
  void SetValue(const std::string& name, const std::string& value);

  // Files hold the text as 8-bit bytes; saving writes CR LF line ends. Errors raise
  // EFOpenError / EFCreateError with the framework's texts.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  // Like SaveToFile for files that hold a secret: the text replaces the file atomically with
  // mode 0600 and never through a symbolic link (os::ReplaceFileAtomically); a file that cannot
  // be written raises EFCreateError "Cannot create file \"%s\". %s" and stays as it was.
  void SaveToPrivateFile(const std::string& fileName) const;
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;

  bool CaseSensitive = false;
  char NameValueSeparator = '=';

 protected:
  int CompareStrings(const std::string& a, const std::string& b) const;
  void CheckIndex(int index, int limit) const;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(fItems.size()); }
  const std::string& Get(int index) const override;
  void Put(int index, const std::string& text) override;
  void Insert(int index, const std::string& text) override;
  void Delete(int index) override;
  void Clear() override { fItems.clear(); }
  int Add(const std::string& text) override;
  int IndexOf(const std::string& text) const override;

  // Orders the lines (stable; ASCII case-insensitive unless CaseSensitive).
  void Sort();
  bool Sorted() const { return fSorted; }
  // Turning Sorted on sorts the list; while on, Add keeps the order and Insert/Put raise.
  void SetSorted(bool sorted);
  TDuplicates Duplicates = dupAccept;
  // Binary search of a sorted list: true and the index when found, else false and the index
  // where it would go.
  bool Find(const std::string& text, int& index) const;

  const std::vector<std::string>& Items() const { return fItems; }

 private:
  std::vector<std::string> fItems;
  bool fSorted = false;
};
