// DC through the host's translation service, and the dictionary table with
// its UTF-32 files.
#include "Service/Core/Dictionary.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "Service/Core/KmfData.h"
#include "Service/Core/OsPath.h"
#include "Service/Core/TFileName.h"

// Translates user texts in two separate ways. The free function DC asks the registered host
// translator for a service, translates through UTF-32 and leaves the result in a slot of the
// calling thread's ring, falling back to the source text. The TDictionary table is loaded by Init,
// which finds a file, reads its quoted pairs and sorts them. Its member DC searches the sorted
// first CountWords pairs and records unknown texts behind them; Save writes both parts and then
// sorts them into one. The shared dictionary is a function-local static.
TDictionary& GetDictionary()
{
  static TDictionary dictionary;
  return dictionary;
}

namespace {

// Atomic because DC may read it on several threads. The pointer is not owned, and a DC call that
// has already loaded it goes on using it after an exchange, so a replaced translator must outlive
// the calls in progress.
std::atomic<ITranslator*> HostTranslator{nullptr};

constexpr TWideChar Quote = U'"';

/// Releases an acquired service however the translation ends.
struct TServiceHold {
  ITranslationService* Service;
  ~TServiceHold() { Service->Release(); }
};

void WriteWide(TKmfData& k, const TString& s)
{
  for (Integer i = 0; i < s.Length(); ++i)
    k << TString::CharToUniCode(s[i]);
}

}  // namespace

// DC --------------------------------------------------------------------------

ITranslator* TDictionary::SetTranslator(ITranslator* translator) { return HostTranslator.exchange(translator); }

ITranslator* TDictionary::Translator() { return HostTranslator.load(); }

// A slot still holds the text of its earlier use, so the caller must assign it, as DC does on both
// of its paths.
TString& TDictionary::GetStr()
{
  // Every thread has a ring of its own, so that calls on the worker threads of
  // the parallel build never share a slot.
  thread_local std::array<TString, CountBufer> ring;
  thread_local Integer index = 0;
  TString& slot = ring[static_cast<size_t>(index)];
  index = index + 1 == CountBufer ? 0 : index + 1;
  return slot;
}

const TString& DC(const TString& Source)
{
  TString& slot = TDictionary::GetStr();
  slot.SetSize(TDictionary::SizeSlot);
  if (ITranslator* translator = TDictionary::Translator())
    if (ITranslationService* service = translator->Acquire()) {
      TServiceHold hold{service};
      const std::u32string translated = service->Translate(Source.toU32());
      slot = translated;
      return slot;
    }
  slot = Source;
  return slot;
}

// TDictionary -------------------------------------------------------------------

TDictionary::TDictionary() : NameDictionary("Quvomould.dic") {}

Boolean TDictionary::Init(const TString& NameDic, const TString& executePath, const TString& statePath)
{
  NameDictionary = NameDic;
  ExecutePath = executePath;
  StatePath = statePath;
  if (Activate)
    return Active;
  // Set before the search, so a missing or unreadable file is not tried again on later calls.
  Activate = true;
  if (!Find(ExecutePath + NameDic))
    return false;
  TKmfData k;
  // Opens the name that Find has just stored in NameDictionary, which may differ from NameDic.
  if (!k.MakeForRead(ExecutePath + NameDictionary, true))
    return false;
  Words.clear();
  CountWords = 0;
  TString key, translation;
  k.SkipTo(Quote);
  while (!k.EndOfFile()) {
    k.StrTo(Quote, key);
    k.SkipTo(Quote);
    k.StrTo(Quote, translation);
    std::array<TString, 2>& pair = NewPair();
    pair[0] = key;
    pair[1] = translation;
    ++CountWords;
    if (CountWords == MaxCountWords)
      break;
    // Goes on to the next pair's opening quote before the end test, so that the CR LF after the
    // last pair is not taken for another pair.
    k.SkipTo(Quote);
  }
  k.Close();
  Active = CountWords > 0;
  AllWords = CountWords;
  if (Active)
    Sorting();
  return Active;
}

Boolean TDictionary::Find(const TString& Pattern)
{
  const TFileName pattern(Pattern);
  const TString folder = pattern.Path(0) == pattern ? TString() : pattern.Path(0);
  const TString prefix = pattern.Name();
  const TString extension(".dic");
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.Empty() ? std::string(".") : ToOsPath(folder), ec);
  if (ec)
    return false;
  TString exact(prefix);
  exact.Add(extension);
  std::vector<TString> found;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec)
      break;
    std::error_code typeError;
    if (!it->is_regular_file(typeError))
      continue;
    const TString name(it->path().filename().string().c_str());
    const Integer n = name.Length(), p = prefix.Length();
    // The length test keeps prefix and extension from overlapping: with prefix "ab.d" the name
    // "ab.dic" matches both, but its 6 characters are fewer than the 8 needed.
    if (n < p + extension.Length() || name.SubStr(0, p) != prefix ||
        name.SubStr(n - extension.Length(), extension.Length()) != extension)
      continue;
    found.push_back(name);
  }
  if (found.empty())
    return false;
  const auto exactOne = std::find(found.begin(), found.end(), exact);
  // Directory order is unspecified; taking the smallest name makes the choice repeatable.
  NameDictionary = exactOne != found.end() ? *exactOne : *std::min_element(found.begin(), found.end());
  return true;
}

Boolean TDictionary::Sorting()
{
  bool moved = false;
  // Selection sort: a full table of 2000 pairs takes 1,999,000 comparisons but at most 1999 swaps.
  // Texts recorded behind CountWords are not touched.
  for (Integer i = 0; i + 1 < CountWords; ++i) {
    Integer least = i;
    for (Integer j = i + 1; j < CountWords; ++j)
      if (Key(j) < Key(least))
        least = j;
    if (least != i) {
      std::swap(Words[static_cast<size_t>(i)], Words[static_cast<size_t>(least)]);
      moved = true;
    }
  }
  return moved;
}

Integer TDictionary::IndexOf(const TString& Text) const
{
  // Linear, because the texts from CountWords up to AllWords are in recording order and a binary
  // search would miss them.
  for (Integer i = 0; i < AllWords; ++i)
    if (Key(i) == Text)
      return i;
  return -1;
}

std::array<TString, 2>& TDictionary::NewPair()
{
  // Growing the vector may move the pairs, so the returned reference, like any from Key or
  // Translation, holds only until the next NewPair.
  Words.emplace_back();
  AllWords = static_cast<Integer>(Words.size());
  return Words.back();
}

const TString& TDictionary::DC(const TString& Source)
{
  if (!Active || Source.Empty())
    return Source;
  Integer low = 0, high = CountWords - 1;
  while (low <= high) {
    const Integer mid = low + (high - low) / 2;
    if (Key(mid) == Source)
      return Translation(mid);
    if (Key(mid) < Source)
      low = mid + 1;
    else
      high = mid - 1;
  }
  // A text recorded earlier lies outside the searched range and arrives here again; Add then finds
  // it through IndexOf and ignores it.
  Add(Source);
  return Source;
}

void TDictionary::Add(const TString& Source)
{
  if (AllWords >= MaxCountWords || IndexOf(Source) >= 0)
    return;
  NewPair()[0] = Source;
}

void TDictionary::Update(const TString& SourceFile)
{
  if (!Activate)
    return;
  TKmfData k;
  if (k.MakeForRead(SourceFile, true)) {
    const TString call("DC(\"");
    TString text;
    while (k.FindStr(call)) {
      k.StrTo(Quote, text);
      Add(text);
    }
    k.Close();
  }
  Save();
}

Boolean TDictionary::Save()
{
  // Sorting comes first for its effect as well as its result: the pairs must be in order before
  // they are written, and a moved pair alone is reason enough to save.
  if (!Sorting() && AllWords == CountWords)
    return false;
  CountWords = AllWords;
  TKmfData k;
  bool written = false;
  if (k.MakeForWrite(ExecutePath + TString("QuvomouldNew.dic"), true)) {
    // The mark stands outside quotes, so Init skips it when it looks for the first key.
    k << TWideChar(0xFEFF);
    for (Integer i = 0; i < AllWords; ++i) {
      k << Quote;
      WriteWide(k, Key(i));
      k << Quote << TWideChar(U'=') << Quote;
      WriteWide(k, Translation(i));
      k << Quote << TWideChar(U'\r') << TWideChar(U'\n');
    }
    k.Close();
    written = true;
  }
  // The recorded texts now belong to the sorted part: sort it again, so that
  // every key stays reachable by the binary search.
  Sorting();
  return written;
}
