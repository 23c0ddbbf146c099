// The host boundary: every record, enumeration and interface that the QP6 host and this
// module exchange. The host is a separately built 32-bit program, so these declarations are a
// byte-level contract: field order, widths and offsets, and the slot order of each interface.
//
// Vocabulary of the slot comments:
//   [host calls]    the host calls the module through this slot; [module calls] the reverse.
//   [any thread]    may be called on any of the host's threads.
//   [host owns] / [module owns]   who releases what passes through.
//   [returns N: ...]              what a result value means.
//   [placeholder]   a slot the module never calls; declared so that later slots land right.
//
// The ids live in namespace qp6, so that the system's headers, which declare an IID_IUnknown of
// their own, can be included beside this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// One calling convention for every slot and export: stdcall on 32-bit Windows, the platform's
// default elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define QP6_CALL __stdcall
#else
#define QP6_CALL
#endif

// Boolean at the boundary: one byte, 0 false, 1 true.
using qp6Bool = std::uint8_t;
inline constexpr qp6Bool qp6False = 0;
inline constexpr qp6Bool qp6True = 1;

// Layout checks hold for 4-byte pointers, the host's platform; 64-bit builds keep the same
// field order with wider pointers.
#define QP6_LAYOUT_32 (sizeof(void*) == 4)
#define QP6_ASSERT_OFFSET(record, field, offset) \
  static_assert(!QP6_LAYOUT_32 || offsetof(record, field) == (offset), #record "." #field)
#define QP6_ASSERT_SIZE(record, size) \
  static_assert(!QP6_LAYOUT_32 || sizeof(record) == (size), "sizeof " #record)

// ---------------------------------------------------------------------------------------------
// GUIDs: 16 bytes, a 32-bit and two 16-bit little-endian fields, then eight bytes as written.
// Compared byte for byte.
// ---------------------------------------------------------------------------------------------
struct tGUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
static_assert(sizeof(tGUID) == 16);

inline bool operator==(const tGUID& a, const tGUID& b) noexcept {
  return std::memcmp(&a, &b, sizeof(tGUID)) == 0;
}

namespace qp6 {

// {00000000-0000-0000-C000-000000000046}
inline constexpr tGUID IID_IUnknown = {0x00000000, 0x0000, 0x0000,
                                       {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {5933B90E-9456-4043-B2A9-AF8A99304CBA}
inline constexpr tGUID IID_iQP6CommonInterface = {0x5933B90E, 0x9456, 0x4043,
                                                  {0xB2, 0xA9, 0xAF, 0x8A, 0x99, 0x30, 0x4C, 0xBA}};
// {F19A906B-DD03-46EB-9913-CB2F931F746F}
inline constexpr tGUID IID_iQP6ServerInterface = {0xF19A906B, 0xDD03, 0x46EB,
                                                  {0x99, 0x13, 0xCB, 0x2F, 0x93, 0x1F, 0x74, 0x6F}};
// {2C86AF0F-6596-4C92-B151-B1B6AA5ADE2C}: asked for by GetQP6ClientInterface; the module
// declares and implements no client interface.
inline constexpr tGUID IID_iQP6ClientInterface = {0x2C86AF0F, 0x6596, 0x4C92,
                                                  {0xB1, 0x51, 0xB1, 0xB6, 0xAA, 0x5A, 0xDE, 0x2C}};
// {FE5EACF5-BAF2-4BAC-ACD2-2E6333F8D91E}
inline constexpr tGUID IID_iQP6HttpServerInterface = {
    0xFE5EACF5, 0xBAF2, 0x4BAC, {0xAC, 0xD2, 0x2E, 0x63, 0x33, 0xF8, 0xD9, 0x1E}};
// {2737192F-E84E-455E-B56D-0656DAFE8D61}
inline constexpr tGUID IID_iQP6HttpServerInterface2 = {
    0x2737192F, 0xE84E, 0x455E, {0xB5, 0x6D, 0x06, 0x56, 0xDA, 0xFE, 0x8D, 0x61}};
// {0BB9C771-AC48-4546-B497-4A975A577A24}
inline constexpr tGUID IID_ITransportStream = {0x0BB9C771, 0xAC48, 0x4546,
                                               {0xB4, 0x97, 0x4A, 0x97, 0x5A, 0x57, 0x7A, 0x24}};
// {FF841ACD-9E55-4275-98F6-7D8CDF096832}
inline constexpr tGUID IID_iQP6XMLInterface = {0xFF841ACD, 0x9E55, 0x4275,
                                               {0x98, 0xF6, 0x7D, 0x8C, 0xDF, 0x09, 0x68, 0x32}};
// {5311878B-4A06-46D6-8BA8-61ECFE84007F}
inline constexpr tGUID IID_iCheckItem = {0x5311878B, 0x4A06, 0x46D6,
                                         {0x8B, 0xA8, 0x61, 0xEC, 0xFE, 0x84, 0x00, 0x7F}};
// {408F110C-C61D-4202-9F54-D2FAE2AD08E1}
inline constexpr tGUID IID_iPayBinding = {0x408F110C, 0xC61D, 0x4202,
                                          {0x9F, 0x54, 0xD2, 0xFA, 0xE2, 0xAD, 0x08, 0xE1}};
// {A387F04F-228B-471F-8D1A-70C626EC1004}
inline constexpr tGUID IID_iCheckCurrLine = {0xA387F04F, 0x228B, 0x471F,
                                             {0x8D, 0x1A, 0x70, 0xC6, 0x26, 0xEC, 0x10, 0x04}};
// {1BC1EE02-3FCA-42B7-AB60-2C9D6341A73D}
inline constexpr tGUID IID_iPrintCheckItem = {0x1BC1EE02, 0x3FCA, 0x42B7,
                                              {0xAB, 0x60, 0x2C, 0x9D, 0x63, 0x41, 0xA7, 0x3D}};

}  // namespace qp6

// Result codes of QueryInterface.
inline constexpr std::int32_t QP6_S_OK = 0;
inline constexpr std::int32_t QP6_E_NOINTERFACE = static_cast<std::int32_t>(0x80004002u);

// ---------------------------------------------------------------------------------------------
// Enumerations (one byte each) and the event-option set (a 32-bit mask).
// ---------------------------------------------------------------------------------------------
enum tInterfaceEventOption : std::uint8_t {
  ioDishByGroup, ioModifierByGroup, ioConsumatorByGroup, ioDiscountByGroup, ioBonusByGroup,
  ioCurrencyByGroup, ioOrderTypeByGroup, ioChooseReserved1, ioChooseReserved2, ioChooseReserved3,
  ioChooseReserved4, ioChooseReserved5, ioChooseReserved6, ioDontShowCardInfo, ioReserved2,
  ioReserved3, ioReserved4, ioReserved5, ioReserved6, ioReserved7, ioReserved8, ioReserved9,
  ioReserved10, ioReserved11, ioReserved12
};
static_assert(ioDontShowCardInfo == 13 && ioReserved2 == 14 && ioReserved12 == 24);

// Bit n set when the member of ordinal n is in the set.
using tInterfaceEventOptions = std::uint32_t;
constexpr tInterfaceEventOptions EventOptionBit(tInterfaceEventOption o) noexcept {
  return tInterfaceEventOptions{1} << o;
}
static_assert(EventOptionBit(ioReserved12) == 0x01000000u);

enum TAuType : std::uint8_t { atError, atAuto, atVoice, atTerminal, atErrorVoicePossible };
enum tTransactionStatus : std::uint8_t {
  tsNoTransaction, tsCanceled, tsCreated, tsAuthorizing, tsAuthorized, tsConfirmed, tsVoided,
  tsDayClosed
};
enum tTransactionMode : std::uint8_t { tmReceipt, tmBill, tmBeforeReceipt };

struct IPDDataSource;  // PDIntf.h

#pragma pack(push, 1)

// ShortString: length byte, then up to 255 characters of the ANSI code page, no terminator.
struct tShortString {
  std::uint8_t Length;
  char Chars[255];
};
QP6_ASSERT_SIZE(tShortString, 256);

// tFileName: a short string of at most 127 characters.
struct tFileName {
  std::uint8_t Length;
  char Chars[127];
};
QP6_ASSERT_SIZE(tFileName, 128);

// A method pointer: the code address, then the object it is bound to.
struct tMethodPointer {
  void* Code;
  void* Data;
};
QP6_ASSERT_SIZE(tMethodPointer, 8);
using TNotifyEvent = tMethodPointer;

// procedure (Buffer: PWideChar; BufLen: Integer); never called or set by the module.
using tActualInfoHandler = void(QP6_CALL*)(char16_t* Buffer, std::int32_t BufLen);

// Five text addresses, filled by GetLastErrorParams.
using tErrorParams = const char16_t* [5];

// Filled by INITDLL [host owns]; the module writes DLLtype, DLLVersion and Description only.
struct tDLLInfo {
  std::uintptr_t Handle;
  std::int32_t RegisterParam;
  std::int32_t DLLtype;
  std::uint16_t DLLVersion;
  tFileName Name;
  tFileName Path;
  std::uint16_t Reserved;
  std::int64_t FileDateTime;
  tShortString Description;
  TNotifyEvent DoneHandler;
  std::int32_t DllManVersion;
  tActualInfoHandler ActualInfoHandler;
  std::int32_t UseCount;
};
QP6_ASSERT_OFFSET(tDLLInfo, Handle, 0);
QP6_ASSERT_OFFSET(tDLLInfo, RegisterParam, 4);
QP6_ASSERT_OFFSET(tDLLInfo, DLLtype, 8);
QP6_ASSERT_OFFSET(tDLLInfo, DLLVersion, 12);
QP6_ASSERT_OFFSET(tDLLInfo, Name, 14);
QP6_ASSERT_OFFSET(tDLLInfo, Path, 142);
QP6_ASSERT_OFFSET(tDLLInfo, Reserved, 270);
QP6_ASSERT_OFFSET(tDLLInfo, FileDateTime, 272);
QP6_ASSERT_OFFSET(tDLLInfo, Description, 280);
QP6_ASSERT_OFFSET(tDLLInfo, DoneHandler, 536);
QP6_ASSERT_OFFSET(tDLLInfo, DllManVersion, 544);
QP6_ASSERT_OFFSET(tDLLInfo, ActualInfoHandler, 548);
QP6_ASSERT_OFFSET(tDLLInfo, UseCount, 552);
QP6_ASSERT_SIZE(tDLLInfo, 556);

// Passed by reference to GetCardEventInfo.
struct tInterfaceEventInfo {
  std::int32_t RecordSize;
  std::int32_t InterfaceType;
  std::int32_t ExternalProtocolVersion;
  std::int32_t Dish;
  std::int32_t Modifier;
  std::int32_t Discount;
  std::int32_t Bonus;
  std::int32_t Currency;
  std::int32_t Employee;
  std::int32_t Consumator;
  std::int32_t FunctionKey;
  std::int32_t ObjectGroup;
  tShortString Holder;
  std::int32_t ServerError;
  tShortString ServerErrorText;
  std::uint8_t NeedMan;
  std::int64_t MaxSum;  // odd offset: read it through memcpy, never through an aligned load
  std::int64_t Amount;
  std::int64_t MaxDisc;
  std::int64_t MaxReserved1;
  std::int32_t MaxReserved2;
  std::int32_t SubAccountBase;
  std::uint8_t Sex;
  std::int32_t ExpDate;
  std::int64_t AccountIdent;
  std::int32_t TransactionID;
  tInterfaceEventOptions Options;
  tShortString CardAddInfo;
  std::int32_t UnpayCode;
  std::uint8_t MaxSumBySubaccount[56];  // opaque
  std::uint8_t AmountBySubaccount[56];  // opaque
  std::int64_t PersonID;
  std::int16_t PDSFirm;
  std::int16_t PDSPaysCntAllow;
  std::int16_t PDSPaysCnt;
  std::int16_t PDSDiscCntAllow;
  std::int16_t PDSDiscCnt;
  std::uint8_t ReservedStr[324];  // opaque
  std::uint8_t Subaccounts[32];   // opaque
};
QP6_ASSERT_OFFSET(tInterfaceEventInfo, RecordSize, 0);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, InterfaceType, 4);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, ExternalProtocolVersion, 8);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Dish, 12);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Modifier, 16);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Discount, 20);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Bonus, 24);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Currency, 28);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Employee, 32);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Consumator, 36);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, FunctionKey, 40);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, ObjectGroup, 44);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Holder, 48);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, ServerError, 304);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, ServerErrorText, 308);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, NeedMan, 564);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, MaxSum, 565);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Amount, 573);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, MaxDisc, 581);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, MaxReserved1, 589);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, MaxReserved2, 597);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, SubAccountBase, 601);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Sex, 605);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, ExpDate, 606);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, AccountIdent, 610);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, TransactionID, 618);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Options, 622);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, CardAddInfo, 626);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, UnpayCode, 882);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, MaxSumBySubaccount, 886);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, AmountBySubaccount, 942);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, PersonID, 998);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, PDSFirm, 1006);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, PDSPaysCntAllow, 1008);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, PDSPaysCnt, 1010);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, PDSDiscCntAllow, 1012);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, PDSDiscCnt, 1014);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, ReservedStr, 1016);
QP6_ASSERT_OFFSET(tInterfaceEventInfo, Subaccounts, 1340);
QP6_ASSERT_SIZE(tInterfaceEventInfo, 1372);

// Passed by address, read-only, to OnDoOperation.
struct tInterfaceOpInfo {
  std::int32_t CashID;
  std::int32_t OpId;
  std::int32_t Parameter;
  void* Operation;
  void* Manager;
  void* Operator;
  std::int64_t DateTime;
  std::int64_t OrderIdent;
};
QP6_ASSERT_OFFSET(tInterfaceOpInfo, CashID, 0);
QP6_ASSERT_OFFSET(tInterfaceOpInfo, OpId, 4);
QP6_ASSERT_OFFSET(tInterfaceOpInfo, Parameter, 8);
QP6_ASSERT_OFFSET(tInterfaceOpInfo, Operation, 12);
QP6_ASSERT_OFFSET(tInterfaceOpInfo, Manager, 16);
QP6_ASSERT_OFFSET(tInterfaceOpInfo, Operator, 20);
QP6_ASSERT_OFFSET(tInterfaceOpInfo, DateTime, 24);
QP6_ASSERT_OFFSET(tInterfaceOpInfo, OrderIdent, 32);
QP6_ASSERT_SIZE(tInterfaceOpInfo, 40);

// Passed by address, read-only, to OnError.
struct tInterfaceOnErrorInfo {
  std::int32_t ErrorCode;
  std::int32_t WinErr;
  const char16_t* ErrorMessage;
  const char16_t* st32AddTXT;
  const char16_t* PlaceInfo;
  void* params;
};
QP6_ASSERT_OFFSET(tInterfaceOnErrorInfo, ErrorCode, 0);
QP6_ASSERT_OFFSET(tInterfaceOnErrorInfo, WinErr, 4);
QP6_ASSERT_OFFSET(tInterfaceOnErrorInfo, ErrorMessage, 8);
QP6_ASSERT_OFFSET(tInterfaceOnErrorInfo, st32AddTXT, 12);
QP6_ASSERT_OFFSET(tInterfaceOnErrorInfo, PlaceInfo, 16);
QP6_ASSERT_OFFSET(tInterfaceOnErrorInfo, params, 20);
QP6_ASSERT_SIZE(tInterfaceOnErrorInfo, 24);

// Passed by address, read and write, to PayTransaction.
struct tInterfacePayTransaction {
  std::int32_t CashID;
  void* PrintCheck;
  void* PayLine;
  void* reserved1;
  std::int64_t TransDateTime;
  std::int64_t Amount;
  void* Sessions;
  qp6Bool ToDelete;
  qp6Bool ToConfirm;
  std::uint16_t reserved2;
  std::int32_t TransactionID;
  void* AuthInfo;
  TAuType AuthType;
  tTransactionStatus Status;
  std::uint16_t reserved3;
  void* AuthMsg;
  std::int32_t TerminalID;
  void* reserved4;
  std::int64_t TipValue;
  tShortString ExtTransactionInfo;
  std::uint32_t Timeout;
  void* reserved5;
  tShortString TipExtTransactionInfo;
  std::int64_t EncashmentValue;
  tShortString EncashmentExtTransactionInfo;
};
QP6_ASSERT_OFFSET(tInterfacePayTransaction, CashID, 0);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, PrintCheck, 4);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, PayLine, 8);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, reserved1, 12);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, TransDateTime, 16);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, Amount, 24);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, Sessions, 32);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, ToDelete, 36);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, ToConfirm, 37);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, reserved2, 38);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, TransactionID, 40);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, AuthInfo, 44);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, AuthType, 48);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, Status, 49);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, reserved3, 50);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, AuthMsg, 52);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, TerminalID, 56);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, reserved4, 60);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, TipValue, 64);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, ExtTransactionInfo, 72);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, Timeout, 328);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, reserved5, 332);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, TipExtTransactionInfo, 336);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, EncashmentValue, 592);
QP6_ASSERT_OFFSET(tInterfacePayTransaction, EncashmentExtTransactionInfo, 600);
QP6_ASSERT_SIZE(tInterfacePayTransaction, 856);

// Passed by address, read-only, to CheckTransaction. 61 bytes, not rounded up.
struct tInterfaceCheckInfo {
  std::int32_t CashID;
  void* PrintCheck;
  std::int64_t TransDateTime;
  void* Sessions;
  void* DataString;
  qp6Bool ToDelete;
  qp6Bool ConfirmAfterPrint;
  qp6Bool Forw;
  tTransactionMode Mode;
  void* Maket;
  void* DepricatedPrintString;
  std::uint32_t Timeout;
  IPDDataSource* PDData;
  char16_t* WarningBuf;
  std::int32_t WarningBufSize;
  void* StateObjects;  // a plain interface list the module never touches
  const char16_t* ReceiptXML;
  qp6Bool MaskTransactionException;
};
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, CashID, 0);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, PrintCheck, 4);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, TransDateTime, 8);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, Sessions, 16);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, DataString, 20);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, ToDelete, 24);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, ConfirmAfterPrint, 25);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, Forw, 26);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, Mode, 27);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, Maket, 28);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, DepricatedPrintString, 32);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, Timeout, 36);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, PDData, 40);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, WarningBuf, 44);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, WarningBufSize, 48);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, StateObjects, 52);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, ReceiptXML, 56);
QP6_ASSERT_OFFSET(tInterfaceCheckInfo, MaskTransactionException, 60);
QP6_ASSERT_SIZE(tInterfaceCheckInfo, 61);

// Two overlaid views of the same eight bytes.
union tUVO {
  struct {
    std::int32_t OrderIdent;
    std::int32_t Visit;
  } Parts;
  std::int64_t UVO;
};
static_assert(sizeof(tUVO) == 8);

// Passed by address, read and write, to OnPrintDocument.
struct tInterfacePrintInfo {
  const char16_t* ToPrint;
  std::int32_t ToPrintSize;
  std::int32_t Flags;
  std::int32_t PrinterId;
  std::int32_t maketId;
  std::int32_t CashId;
  const char16_t* OrderGUID;
  tUVO UVO;
  const char16_t* JobInfoXML;
};
QP6_ASSERT_OFFSET(tInterfacePrintInfo, ToPrint, 0);
QP6_ASSERT_OFFSET(tInterfacePrintInfo, ToPrintSize, 4);
QP6_ASSERT_OFFSET(tInterfacePrintInfo, Flags, 8);
QP6_ASSERT_OFFSET(tInterfacePrintInfo, PrinterId, 12);
QP6_ASSERT_OFFSET(tInterfacePrintInfo, maketId, 16);
QP6_ASSERT_OFFSET(tInterfacePrintInfo, CashId, 20);
QP6_ASSERT_OFFSET(tInterfacePrintInfo, OrderGUID, 24);
QP6_ASSERT_OFFSET(tInterfacePrintInfo, UVO, 28);
QP6_ASSERT_OFFSET(tInterfacePrintInfo, JobInfoXML, 36);
QP6_ASSERT_SIZE(tInterfacePrintInfo, 40);

// Passed by address, read-only, to CloseCommonShift.
struct tInterfaceCommonShiftInfo {
  std::int32_t CashID;
  std::int32_t CashGroupID;
  std::int32_t ShiftNum;
  std::int32_t ShiftDate;
};
QP6_ASSERT_OFFSET(tInterfaceCommonShiftInfo, CashID, 0);
QP6_ASSERT_OFFSET(tInterfaceCommonShiftInfo, CashGroupID, 4);
QP6_ASSERT_OFFSET(tInterfaceCommonShiftInfo, ShiftNum, 8);
QP6_ASSERT_OFFSET(tInterfaceCommonShiftInfo, ShiftDate, 12);
QP6_ASSERT_SIZE(tInterfaceCommonShiftInfo, 16);

// Passed by address, read-only, to CloseCashShift.
struct tInterfaceCashShiftInfo {
  std::int32_t CashID;
  std::int32_t CashGroupID;
  std::int32_t ShiftNum;
};
QP6_ASSERT_OFFSET(tInterfaceCashShiftInfo, CashID, 0);
QP6_ASSERT_OFFSET(tInterfaceCashShiftInfo, CashGroupID, 4);
QP6_ASSERT_OFFSET(tInterfaceCashShiftInfo, ShiftNum, 8);
QP6_ASSERT_SIZE(tInterfaceCashShiftInfo, 12);

#pragma pack(pop)

// ---------------------------------------------------------------------------------------------
// Interfaces. Slots 0 to 2 are the IUnknown methods; each interface then lists the methods of
// its ancestors and its own, in slot order. An argument marked var/out travels as an address.
// ---------------------------------------------------------------------------------------------
struct IQP6Unknown {
  // [returns 0 and a new reference, or E_NOINTERFACE with *Obj null]
  virtual std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) = 0;  // slot 0
  virtual std::int32_t QP6_CALL AddRef() = 0;                                      // slot 1
  virtual std::int32_t QP6_CALL Release() = 0;                                     // slot 2
};

// Byte stream of the host [host owns]; the response stream of every HTTP request is one.
struct ITransportStream : IQP6Unknown {
  virtual std::int32_t QP6_CALL Read(void* Buffer, std::int32_t Count) = 0;         // slot 3
  virtual std::int32_t QP6_CALL Write(const void* Buffer, std::int32_t Count) = 0;  // slot 4
  // Origin: 0 from the beginning, 1 from the current position, 2 from the end.
  virtual std::int32_t QP6_CALL Seek(std::int32_t Offset, std::uint16_t Origin) = 0;  // slot 5
  virtual void QP6_CALL SetSize(std::int32_t NewSize) = 0;                            // slot 6
};

// What the host can ask of every interface object [host calls] [any thread]. The answers of
// the base class are fixed defaults; see tInterfaceCommon.
struct iQP6CommonInterface : IQP6Unknown {
  // Buffer holds MaxLen + 1 characters [host owns].
  virtual void QP6_CALL GetErrorMessageFormat(std::int32_t err, char16_t* Buffer,
                                              std::int32_t MaxLen) = 0;                  // slot 3
  // Fills the 20-byte array at ErrorParams with five text addresses [module owns the texts].
  virtual void QP6_CALL GetLastErrorParams(const char16_t** ErrorParams) = 0;            // slot 4
  virtual std::uint32_t QP6_CALL TimerPeriod() = 0;                                      // slot 5
  virtual void QP6_CALL TimerProc() = 0;                                                 // slot 6
  virtual std::int32_t QP6_CALL GetCardEventInfo(std::int32_t CashID, void* CardID,
                                                 tInterfaceEventInfo* EventInfo) = 0;    // slot 7
  virtual std::int32_t QP6_CALL GetCardAddInfo(std::int32_t CashID, std::int32_t InfoType,
                                               void* CardID, void** AddInfo) = 0;        // slot 8
  virtual std::int32_t QP6_CALL SetCardAddInfo(std::int32_t CashID, std::int32_t InfoType,
                                               void* CardID, void* AddInfo) = 0;         // slot 9
  virtual std::int32_t QP6_CALL OnDoOperation(const tInterfaceOpInfo* OpInfo,
                                              qp6Bool* Allow) = 0;                       // slot 10
  virtual void QP6_CALL OnError(const tInterfaceOnErrorInfo* ErrorInfo) = 0;             // slot 11
  // Info: a host string handle that receives the answer [host owns].
  virtual void QP6_CALL GetInterfaceInfo(std::int32_t param, void** Info) = 0;           // slot 12
  virtual std::int32_t QP6_CALL SetInterfaceInfo(std::int32_t param, void* Info) = 0;    // slot 13
};

// The server-side interface object: slots 0 to 13 as iQP6CommonInterface, then these.
struct iQP6ServerInterface : iQP6CommonInterface {
  virtual std::int32_t QP6_CALL CloseCashShift(const tInterfaceCashShiftInfo* Info) = 0;   // 14
  virtual std::int32_t QP6_CALL CloseCommonShift(const tInterfaceCommonShiftInfo* Info) = 0;  // 15
  virtual std::int32_t QP6_CALL PayTransaction(tInterfacePayTransaction* Info) = 0;        // 16
  virtual std::int32_t QP6_CALL CheckTransaction(const tInterfaceCheckInfo* Info) = 0;     // 17
  virtual void QP6_CALL OnSaveObject(void* Obj) = 0;                                       // 18
  virtual std::int32_t QP6_CALL OnPrintDocument(tInterfacePrintInfo* Info) = 0;            // 19
};

// [host calls] [any thread] once per HTTP request; Status is the HTTP status by reference.
struct iQP6HttpServerInterface : IQP6Unknown {
  virtual void QP6_CALL getHTTPContent(const char16_t* URL, std::int32_t Unused,
                                       ITransportStream* Request, ITransportStream* Response,
                                       std::int32_t* Status) = 0;  // slot 3
};

// [host calls] [any thread]; Request is a zero-terminated XML document with "URL" and "Method".
struct iQP6HttpServerInterface2 : IQP6Unknown {
  virtual void QP6_CALL getHTTPContent2(const char* Request, ITransportStream* RequestStream,
                                        ITransportStream* Response, std::int32_t* Status) = 0;  // 3
};

// The host's XML command interface, reached from the application object by QueryInterface.
struct iQP6XMLInterface : IQP6Unknown {
  // [module calls] Answer: a host buffer handle that the module sets to null before the call and
  // releases with SetBufferSize(Answer, 0) afterwards. The result, if any, is not used.
  virtual void QP6_CALL ProcessXMLCommand(std::int32_t Reserved, const char* Request,
                                          std::int32_t Length, void** Answer) = 0;  // slot 3
};

// Check items of the host [host owns]; only the slots the module calls are named.
struct iCheckItem : IQP6Unknown {
  virtual void QP6_CALL iCheckItemSlot3() = 0;   // [placeholder]
  virtual void QP6_CALL iCheckItemSlot4() = 0;   // [placeholder]
  virtual void QP6_CALL iCheckItemSlot5() = 0;   // [placeholder]
  virtual void QP6_CALL iCheckItemSlot6() = 0;   // [placeholder]
  virtual void QP6_CALL iCheckItemSlot7() = 0;   // [placeholder]
  virtual void QP6_CALL iCheckItemSlot8() = 0;   // [placeholder]
  virtual void QP6_CALL iCheckItemSlot9() = 0;   // [placeholder]
  virtual void QP6_CALL iCheckItemSlot10() = 0;  // [placeholder]
  virtual void QP6_CALL iCheckItemSlot11() = 0;  // [placeholder]
  virtual void QP6_CALL iCheckItemSlot12() = 0;  // [placeholder]
};

struct iPayBinding : iCheckItem {
  virtual void QP6_CALL iPayBindingSlot13() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot14() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot15() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot16() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot17() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot18() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot19() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot20() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot21() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot22() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot23() = 0;  // [placeholder]
  virtual void QP6_CALL iPayBindingSlot24() = 0;  // [placeholder]
};

struct iCheckCurrLine : iCheckItem {
  virtual void QP6_CALL iCheckCurrLineSlot13() = 0;  // [placeholder]
  virtual void QP6_CALL iCheckCurrLineSlot14() = 0;  // [placeholder]
  virtual void QP6_CALL iCheckCurrLineSlot15() = 0;  // [placeholder]
  virtual std::int32_t QP6_CALL GetPayBindingCount() = 0;  // slot 16
  // Out: a counted reference or null [module releases].
  virtual void QP6_CALL GetPayBinding(std::int32_t Index, iPayBinding** Out) = 0;  // slot 17
  virtual void QP6_CALL iCheckCurrLineSlot18() = 0;  // [placeholder]
  virtual void QP6_CALL iCheckCurrLineSlot19() = 0;  // [placeholder]
  virtual void QP6_CALL iCheckCurrLineSlot20() = 0;  // [placeholder]
};

struct iPrintCheckItem : iCheckItem {
  virtual void QP6_CALL iPrintCheckItemSlot13() = 0;  // [placeholder]
  virtual void QP6_CALL iPrintCheckItemSlot14() = 0;  // [placeholder]
  virtual void QP6_CALL iPrintCheckItemSlot15() = 0;  // [placeholder]
  virtual std::int32_t QP6_CALL GetCurrLineCount() = 0;  // slot 16
  // Out: a counted reference or null [module releases].
  virtual void QP6_CALL GetCurrLine(std::int32_t Index, iCheckCurrLine** Out) = 0;  // slot 17
  virtual void QP6_CALL iPrintCheckItemSlot18() = 0;  // [placeholder]
};

// Callbacks of the check enumerations of tInterfaceCommon. They never cross the boundary. Each
// is a method pointer: the code address first, then the object it is bound to, which the code
// receives back as Self. A callback may throw; the enumeration passes that on to its caller.
#pragma pack(push, 1)
// Called for each line of a check: Obj the line, Param the caller's, Session its check entry.
struct tEnumCheckItemCallbackEx {
  void (*Code)(void* Self, void* Obj, void* Param, void* Session);
  void* Data;
};
QP6_ASSERT_SIZE(tEnumCheckItemCallbackEx, 8);

// Called for each payment binding of each current line. The references are lent for the call.
struct tEnumPayBindingCallback {
  void (*Code)(void* Self, iPayBinding* PayBinding, iCheckCurrLine* CurrLine, void* Param);
  void* Data;
};
QP6_ASSERT_SIZE(tEnumPayBindingCallback, 8);
#pragma pack(pop)

// The host application object, handed to GetQP6ServerInterface/GetQP6ClientInterface [host owns;
// the module keeps one counted reference until DONEDLL]. It has no GUID. Names are zero-terminated
// 8-bit texts of the ANSI code page. Text slots take a buffer and, by reference, its capacity, and
// write back the value's full length. A Boolean result is true when the value was found.
struct iQP6HostApplication : IQP6Unknown {
  virtual qp6Bool QP6_CALL ReadIntSysParam(void* Null, std::int32_t CashID, const char* Name,
                                           std::int32_t* Value) = 0;                  // slot 3
  virtual qp6Bool QP6_CALL ReadStrSysParam(void* Null, std::int32_t CashID, const char* Name,
                                           char* Buffer, std::int32_t* Size) = 0;     // slot 4
  virtual qp6Bool QP6_CALL ReadIntParam(iQP6CommonInterface* Intf, std::int32_t Index,
                                        std::int32_t* Value) = 0;                     // slot 5
  virtual qp6Bool QP6_CALL ReadStrParam(iQP6CommonInterface* Intf, std::int32_t Index,
                                        char* Buffer, std::int32_t* Size) = 0;        // slot 6
  // Value: a pointer-sized cell receiving an object or a 32-bit integer (in its low 32 bits).
  virtual qp6Bool QP6_CALL ReadObjProp(iQP6CommonInterface* Intf, void* Obj, const char* Name,
                                       void** Value) = 0;                             // slot 7
  virtual qp6Bool QP6_CALL ReadInt64Prop(iQP6CommonInterface* Intf, void* Obj, const char* Name,
                                         std::int64_t* Value) = 0;                    // slot 8
  virtual qp6Bool QP6_CALL ReadStrProp(iQP6CommonInterface* Intf, void* Obj, const char* Name,
                                       char* Buffer, std::int32_t* Size) = 0;         // slot 9
  // Out: a counted reference when true [module releases].
  virtual qp6Bool QP6_CALL QueryObjIntf(iQP6CommonInterface* Intf, void* Obj, const tGUID* IID,
                                        void** Out) = 0;                              // slot 10
  virtual void* QP6_CALL FindRefObject(iQP6CommonInterface* Intf, std::int32_t RefNum,
                                       std::int32_t Id) = 0;                          // slot 11
  virtual std::int32_t QP6_CALL RefObjectCount(iQP6CommonInterface* Intf,
                                               std::int32_t RefNum) = 0;              // slot 12
  virtual void* QP6_CALL RefObjectAt(iQP6CommonInterface* Intf, std::int32_t RefNum,
                                     std::int32_t Index) = 0;                         // slot 13
  virtual void QP6_CALL HostAppSlot14() = 0;  // [placeholder]
  virtual void QP6_CALL HostAppSlot15() = 0;  // [placeholder]
  virtual std::int32_t QP6_CALL ListCount(iQP6CommonInterface* Intf, void* List) = 0;  // slot 16
  virtual void* QP6_CALL ListItemAt(iQP6CommonInterface* Intf, void* List,
                                    std::int32_t Index) = 0;                          // slot 17
  virtual void QP6_CALL HostAppSlot18() = 0;  // [placeholder]
  virtual void QP6_CALL HostAppSlot19() = 0;  // [placeholder]
  virtual void QP6_CALL HostAppSlot20() = 0;  // [placeholder]
  // Allocates (null handle), resizes, or with size 0 releases a host byte buffer.
  virtual void QP6_CALL SetBufferSize(void** Handle, std::int32_t Size) = 0;          // slot 21
  // 0 for a null handle.
  virtual std::int32_t QP6_CALL GetBufferSize(void* Handle) = 0;                      // slot 22
};

// ---------------------------------------------------------------------------------------------
// Exports, bound in src/module/exports.cpp.
// ---------------------------------------------------------------------------------------------
// [returns false with *ErrorCode 114 when DLLType is neither 0 nor 3]
using tINITDLL = qp6Bool(QP6_CALL*)(std::uint32_t, std::uint32_t, std::int32_t DLLType,
                                    std::uint32_t, tDLLInfo* DLLInfo, std::int32_t* ErrorCode);
using tDONEDLL = void(QP6_CALL*)();
// [returns 0 stored, 3 newer interface version (supported one written back), 10 middle server
// too old, 11 database too old, 2 interface not served, other: the object's Initialize code]
using tGetQP6Interface = std::int32_t(QP6_CALL*)(std::int32_t* Version, iQP6HostApplication* Host,
                                                 std::int32_t Number, IQP6Unknown** Intf);
using tQP6InterfaceEvents = void(QP6_CALL*)(std::uint32_t, tInterfaceEventOptions* Options);
