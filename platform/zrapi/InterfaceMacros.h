// Shorthands of the interface declarations of the headless host: the id and
// name of an interface, and a property's getter and setter.
#pragma once

#define ZRAPI_INTERFACE(N)                 \
  static constexpr IID Iid = iid::N;       \
  static constexpr const char* Name = #N;
#define ZRAPI_REAL(P)               \
  virtual double Get##P() = 0;      \
  virtual void Set##P(double v) = 0;
#define ZRAPI_INT(P)               \
  virtual int Get##P() = 0;        \
  virtual void Set##P(int v) = 0;
#define ZRAPI_BOOL(P)              \
  virtual bool Get##P() = 0;       \
  virtual void Set##P(bool v) = 0;
#define ZRAPI_TEXT(P)                       \
  virtual std::wstring Get##P() = 0;        \
  virtual void Set##P(const std::wstring& v) = 0;

// Private to the host: the same properties kept by name in an object's
// `Num`/`SetNum` and `Txt`/`SetTxt` record.
#define ZRAPI_KEEP_REAL(P)                        \
  double Get##P() override { return Num(#P); }    \
  void Set##P(double v) override { SetNum(#P, v); }
#define ZRAPI_KEEP_INT(P)                                            \
  int Get##P() override { return static_cast<int>(Num(#P)); }        \
  void Set##P(int v) override { SetNum(#P, v); }
#define ZRAPI_KEEP_BOOL(P)                          \
  bool Get##P() override { return Num(#P) != 0; }   \
  void Set##P(bool v) override { SetNum(#P, v ? 1 : 0); }
#define ZRAPI_KEEP_TEXT(P)                                          \
  std::wstring Get##P() override { return Txt(#P); }                \
  void Set##P(const std::wstring& v) override { SetTxt(#P, v); }
