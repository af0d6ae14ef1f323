// DC, the translation of user texts through the host's translation service,
// and TDictionary, the table of text pairs kept in UTF-32 ".dic" files.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Service/Core/DString.h"

/// The host's translation service, acquired for one translation and then
/// released (it is reference-counted by the host).
class ITranslationService
{
public:
  virtual std::u32string Translate(const std::u32string& Text) = 0;
  virtual void Release() = 0;

protected:
  ~ITranslationService() = default;
};

/// Hands out the host's translation service. The host-API layer registers one
/// when it binds to the host application (TDictionary::SetTranslator); tests
/// register doubles. Acquire may be called from several threads at once.
class ITranslator
{
public:
  virtual ~ITranslator() = default;
  /// The service for one call, to be released by the caller; null when the
  /// application hands out none.
  virtual ITranslationService* Acquire() = 0;
};

/// A user text translated by the host's translation service; the text itself
/// when no host is bound or the host has no service. A translated character
/// outside the code page ends the text.
///
/// The result lives in a ring of 64 slots of the calling thread: it stays
/// valid until that thread has made 64 further calls. Keep a copy to hold it
/// longer. Safe to call from several threads at once.
const TString& DC(const TString& Source);

/// A table of up to 2000 pairs (source text, translation) read from a
/// dictionary file beside the library: UTF-32LE, each pair written as
/// "key"="translation" CR LF, a byte-order mark first; a reader takes the
/// quoted texts in turn and ignores everything outside quotes.
///
/// The table is loaded once, by Init on the host's thread; DC does not consult
/// it. Lookup with recording (the member DC), harvesting of DC(" calls and
/// saving are developer facilities for one thread.
class TDictionary
{
public:
  static constexpr Integer MaxCountWords = 2000;
  static constexpr Integer CountBufer = 64;  ///< slots in each thread's ring of DC results
  static constexpr Integer SizeSlot = 1024;  ///< characters each ring slot has room for

  TDictionary();

  /// Registers the host's translator (null: no host bound). Returns the previous one.
  static ITranslator* SetTranslator(ITranslator* translator);
  static ITranslator* Translator();
  /// The calling thread's next ring slot.
  static TString& GetStr();

  /// Stores the names; on the first call only, finds NameDic*.dic in
  /// ExecutePath and loads it. Returns Active.
  Boolean Init(const TString& NameDic, const TString& ExecutePath, const TString& StatePath);
  /// Looks for a file named like Pattern's name part followed by "*.dic"
  /// (extension exact, case-sensitive) in Pattern's folder; the exact name
  /// "<name>.dic" is taken first, otherwise the first in byte order. Sets
  /// NameDictionary to the file name found; false when there is none.
  Boolean Find(const TString& Pattern);
  /// Sorts the first CountWords pairs by key; true when any pair moved.
  Boolean Sorting();
  /// The translation of Source from the table; Source itself when the table
  /// is inactive, Source is empty or the table lacks it (it is then recorded).
  const TString& DC(const TString& Source);
  /// Records a text without translation (nothing when known or the table is full).
  void Add(const TString& Source);
  /// Records the texts of the DC(" calls of a UTF-32 source file and saves.
  void Update(const TString& SourceFile);
  /// Writes "QuvomouldNew.dic" into ExecutePath: the sorted pairs, then the
  /// recorded texts with empty translations. Nothing is written when nothing
  /// changed. False when nothing was written.
  Boolean Save();

  Boolean IsActive() const { return Active; }
  Boolean IsActivate() const { return Activate; }
  const TString& Key(Integer i) const { return Words[static_cast<size_t>(i)][0]; }
  const TString& Translation(Integer i) const { return Words[static_cast<size_t>(i)][1]; }

  TString NameDictionary;
  TString ExecutePath;
  TString StatePath;
  /// A dictionary file was read and gave at least one pair.
  Boolean Active = false;
  /// Init has made its one loading attempt.
  Boolean Activate = false;
  /// Pairs in the sorted part (the first CountWords).
  Integer CountWords = 0;
  /// CountWords plus the texts recorded after loading.
  Integer AllWords = 0;

private:
  Integer IndexOf(const TString& Key) const;
  std::array<TString, 2>& NewPair();

  /// Per pair: the key, then its translation.
  std::vector<std::array<TString, 2>> Words;
};

/// The process-wide dictionary.
/// The process-wide dictionary (made on first use).
TDictionary& GetDictionary();
#define Dictionary (GetDictionary())
