// A test fixture helper that records every message shown through Messager.
#pragma once

#include <string>
#include <vector>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"

/// Registers itself as the host's message box for its lifetime and keeps the
/// texts shown (as UTF-8).
class TMessageLog : public IMessageOutlets, public IMessageHost
{
public:
  TMessageLog() { before = TMessager::SetOutlets(this); }
  ~TMessageLog() override { TMessager::SetOutlets(before); }
  TMessageLog(const TMessageLog&) = delete;
  TMessageLog& operator=(const TMessageLog&) = delete;

  void LiftBox(const TString& Text) override { Texts.push_back(Text.toUtf8()); }
  Boolean QuestionBox(const TString&, const TString&) override { return false; }
  IMessageStatusBar* CurrentStatusBar() override { return nullptr; }
  IMessageHost* Host() override { return this; }

  std::vector<std::string> Texts;

private:
  IMessageOutlets* before = nullptr;
};

/// The host's translation service for one test: every text comes back in
/// square brackets, so a test sees which texts were translated.
class TBracketTranslator : public ITranslator, public ITranslationService
{
public:
  TBracketTranslator() { before = TDictionary::SetTranslator(this); }
  ~TBracketTranslator() override { TDictionary::SetTranslator(before); }
  TBracketTranslator(const TBracketTranslator&) = delete;
  TBracketTranslator& operator=(const TBracketTranslator&) = delete;

  ITranslationService* Acquire() override { return this; }
  std::u32string Translate(const std::u32string& Text) override { return U"[" + Text + U"]"; }
  void Release() override {}

private:
  ITranslator* before = nullptr;
};
