// The text of an MSXML failure and the thread's COM error object: a failure carries a
// description only from the object that failed, and only when that object says it reports its
// failures there; an error object that the host left on its thread neither shows in a failure
// nor is lost to the host.
#include <gtest/gtest.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>

#include "platform/win32/msxml_support.h"
#include "platform/xml.h"
#include "platform/xmlthread.h"

namespace {

qp6::Ref<IErrorInfo> ErrorObject(const wchar_t* description) {
  qp6::Ref<ICreateErrorInfo> create;
  EXPECT_EQ(CreateErrorInfo(create.put()), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(description));
  qp6::Ref<IErrorInfo> info;
  create->QueryInterface(IID_IErrorInfo, info.put_void());
  return info;
}

std::string FailureOf(void (*step)()) {
  try {
    step();
  } catch (const platform::XmlError& error) {
    return error.what();
  }
  return {};
}

TEST(MsxmlErrorObject, OneTheHostLeftOnTheThreadStaysItsOwn) {
  platform::PrepareThreadForXml();
  const qp6::Ref<IErrorInfo> hosts = ErrorObject(L"left by the host");
  ASSERT_EQ(SetErrorInfo(0, hosts.get()), S_OK);
  // MSXML refuses to look for an attribute whose name is not an XML name.
  const std::string failure = FailureOf([] {
    const platform::XmlDocument doc = platform::XmlDocument::ParseBytes("<a b=\"1\"/>");
    static_cast<void>(doc.DocumentElement().Attribute(u"1 b"));
  });
  if (failure.empty()) GTEST_SKIP() << "this MSXML reads such a name without failing";
  EXPECT_EQ(failure.find("left by the host"), std::string::npos) << failure;
  qp6::Ref<IErrorInfo> after;
  EXPECT_EQ(GetErrorInfo(0, after.put()), S_OK);
  EXPECT_EQ(after.get(), hosts.get()) << "the host's error object was not put back";
}

// An object that failed, with its answer to ISupportErrorInfo; it left its own error object.
class FailedObject : public ISupportErrorInfo {
 public:
  FailedObject(bool servesSupport, HRESULT supports)
      : servesSupport_(servesSupport), supports_(supports) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || (servesSupport_ && IsEqualIID(iid, IID_ISupportErrorInfo)))
      *out = static_cast<ISupportErrorInfo*>(this);
    return *out != nullptr ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    return IsEqualIID(iid, IID_IXMLDOMNode) ? supports_ : S_FALSE;
  }

 private:
  bool servesSupport_;
  HRESULT supports_;
};

TEST(MsxmlErrorObject, IsReadOnlyFromAnObjectThatSaysItReportsThere) {
  struct Case {
    const char* name;
    bool servesSupport;
    HRESULT supports;
    bool described;
  };
  const Case cases[] = {
      {"reports there", true, S_OK, true},
      {"reports other interfaces there", true, S_FALSE, false},
      {"no ISupportErrorInfo", false, S_OK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailedObject object(c.servesSupport, c.supports);
    const qp6::Ref<IErrorInfo> own = ErrorObject(L"the object's own words");
    ASSERT_EQ(SetErrorInfo(0, own.get()), S_OK);
    std::string failure;
    try {
      platform::msxml::RaiseFailure("a node could not be read", E_FAIL, &object, IID_IXMLDOMNode);
    } catch (const platform::XmlError& error) {
      failure = error.what();
    }
    EXPECT_EQ(failure, c.described ? "a node could not be read: the object's own words (0x80004005)"
                                   : "a node could not be read (0x80004005)");
    SetErrorInfo(0, nullptr);
  }
}

}  // namespace
