/* The objects of a host written in C: see host_objects.h. */
#include "host_objects.h"

#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/* Plays the host towards a loaded module, through constant tables of function pointers whose slot
   order is the binary contract. OpenModule finds the exports, and StartModule starts the module
   and hands it the host object; from there the module reads its parameters and reaches the xml
   object through HostQuery. Commands go to ProcessXMLCommand, whose answers travel in counted byte
   buffers, while response bodies are written into a Stream. The atomic counters and reference
   counts are shared with the test programs, which read them at the end to find anything not given
   back. */
static const tGUID kIidUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const tGUID kIidHttp = {
    0xFE5EACF5, 0xBAF2, 0x4BAC, {0xAC, 0xD2, 0x2E, 0x63, 0x33, 0xF8, 0xD9, 0x1E}};
const tGUID kIidHttp2 = {
    0x2737192F, 0xE84E, 0x455E, {0xB5, 0x6D, 0x06, 0x56, 0xDA, 0xFE, 0x8D, 0x61}};
static const tGUID kIidStream = {
    0x0BB9C771, 0xAC48, 0x4546, {0xB4, 0x97, 0x4A, 0x97, 0x5A, 0x57, 0x7A, 0x24}};
static const tGUID kIidXml = {
    0xFF841ACD, 0x9E55, 0x4275, {0x98, 0xF6, 0x7D, 0x8C, 0xDF, 0x09, 0x68, 0x32}};

#define QP6_E_NOINTERFACE ((int32_t)0x80004002u)

atomic_int failures = 0;
atomic_int voids = 0;
atomic_int buffersOut = 0;

/* The atomic operations return the old count, so the 1 is applied again to report the new one.
   Reaching zero frees nothing: host and xml are static and a Stream belongs to whoever declared
   it, so a test can still read the count afterwards. */
static int32_t QP6_CALL AddRef(Object* self) { return atomic_fetch_add(&self->references, 1) + 1; }
static int32_t QP6_CALL Release(Object* self) { return atomic_fetch_sub(&self->references, 1) - 1; }

/* Host byte buffers: a size in front of the bytes the handle points to. */
static void QP6_CALL SetBufferSize(Object* self, void** handle, int32_t size) {
  (void)self;
  if (handle == NULL) return;
  /* The handle points four int32_t, 16 bytes, past the start of the allocation, which keeps the
     payload aligned as malloc aligns its blocks. A buffer of 10 bytes takes 26, with its size in
     the first four. */
  int32_t* block = *handle != NULL ? (int32_t*)*handle - 4 : NULL;
  /* A size of zero or less is how a buffer is given back. The counter falls only if there was one,
     so clearing an empty handle changes nothing. */
  if (size <= 0) {
    if (block != NULL) atomic_fetch_sub(&buffersOut, 1);
    free(block);
    *handle = NULL;
    return;
  }
  /* Only a new buffer is counted; resizing an existing one leaves the counter alone. */
  if (block == NULL) atomic_fetch_add(&buffersOut, 1);
  int32_t* grown = realloc(block, 4 * sizeof(int32_t) + (size_t)size);
  /* A failed realloc leaves the old block allocated, so it is freed here. The counter drops by one
     in both cases: a new buffer was counted just above, an old one when it was first made. */
  if (grown == NULL) {
    free(block);
    atomic_fetch_sub(&buffersOut, 1);
    *handle = NULL;
    return;
  }
  grown[0] = size;
  *handle = grown + 4;
}

static int32_t QP6_CALL GetBufferSize(Object* self, void* handle) {
  (void)self;
  /* The index counts int32_t, so -4 steps back the 16 bytes to the stored size. */
  return handle != NULL ? ((int32_t*)handle)[-4] : 0;
}

/* The terminator is not copied, so the receiver must take the length from GetBufferSize. A buffer
   already in the handle is resized and overwritten, not leaked. */
static void SetBuffer(Object* owner, void** handle, const char* bytes) {
  const int32_t size = (int32_t)strlen(bytes);
  SetBufferSize(owner, handle, size);
  if (*handle != NULL) memcpy(*handle, bytes, (size_t)size);
}

/* The XML command interface: an open order for GetOrder, success for anything else. */
typedef struct {
  /* These three slots come first in each table, as in UnknownTable, so an object can be queried
     and counted without knowing its full type. */
  QueryFn QueryInterface;
  CountFn AddRef, Release;
  void(QP6_CALL* ProcessXMLCommand)(Object* self, int32_t reserved, const char* request,
                                    int32_t length, void** answer);
} XmlTable;

/* The test programs look for this guid, version and line_guid in the response bodies, so change
   them together. */
static const char kOpenOrder[] =
    "<QP6QueryResult Status=\"Ok\"><Order guid=\"{G-C}\" version=\"3\" finished=\"0\" "
    "totalPieces=\"1\"><Session line_guid=\"{S-C}\"><Dish code=\"7\" name=\"Tea\"/></Session>"
    "</Order></QP6QueryResult>";

static void QP6_CALL ProcessXMLCommand(Object* self, int32_t reserved, const char* request,
                                       int32_t length, void** answer) {
  (void)self;
  (void)reserved;
  (void)length;
  /* Without a place for the answer the command is dropped before it is looked at, so a VoidOrder
     sent this way is not counted. */
  if (answer == NULL) return;
  /* The length is ignored and strstr runs to the terminator, so the request must be a terminated
     string. */
  if (strstr(request, "VoidOrder") != NULL) atomic_fetch_add(&voids, 1);
  /* The receiver owns this buffer and must give it back through SetBufferSize with size 0, or
     buffersOut stays above zero. */
  SetBuffer(&host, answer,
            strstr(request, "GetOrder") != NULL ? kOpenOrder : "<QP6QueryResult Status=\"Ok\"/>");
}

static int32_t QueryOnly(Object* self, const tGUID* iid, const tGUID* own, void** out) {
  /* The members of tGUID add up to 16 bytes with no padding between them, so comparing raw bytes
     compares the values. */
  if (memcmp(iid, own, sizeof *iid) == 0 || memcmp(iid, &kIidUnknown, sizeof *iid) == 0) {
    /* A successful query hands out a counted reference, which the caller must release. */
    AddRef(self);
    *out = self;
    return 0;
  }
  *out = NULL;
  return QP6_E_NOINTERFACE;
}

static int32_t QP6_CALL XmlQuery(Object* self, const tGUID* iid, void** out) {
  return QueryOnly(self, iid, &kIidXml, out);
}
static const XmlTable kXmlTable = {XmlQuery, AddRef, Release, ProcessXMLCommand};
/* The count starts at 0 because the host holds no reference of its own: whatever is counted
   belongs to the module, and zero at the end means all came back. */
Object xml = {&kXmlTable, 0};

typedef struct {
  QueryFn QueryInterface;
  CountFn AddRef, Release;
  int32_t(QP6_CALL* Read)(Object* self, void* buffer, int32_t count);
  int32_t(QP6_CALL* Write)(Object* self, const void* buffer, int32_t count);
  int32_t(QP6_CALL* Seek)(Object* self, int32_t offset, uint16_t origin);
  void(QP6_CALL* SetSize)(Object* self, int32_t size);
} StreamTable;

static int32_t QP6_CALL StreamQuery(Object* self, const tGUID* iid, void** out) {
  return QueryOnly(self, iid, &kIidStream, out);
}
static int32_t QP6_CALL StreamRead(Object* self, void* buffer, int32_t count) {
  (void)self;
  (void)buffer;
  (void)count;
  /* The stream only collects output, so a read reports zero bytes and leaves the buffer untouched. */
  return 0;
}
static int32_t QP6_CALL StreamWrite(Object* self, const void* buffer, int32_t count) {
  Stream* stream = (Stream*)self;
  /* One byte stays reserved for the terminator. Subtracting from the capacity avoids an
     overflowing sum: with 4000 bytes held, 95 more fit, while 96 are refused whole and 0 is
     returned. */
  if (count < 0 || count > (int32_t)sizeof stream->bytes - 1 - stream->size) return 0;
  memcpy(stream->bytes + stream->size, buffer, (size_t)count);
  stream->size += count;
  /* Keeps the text terminated after each write, so tests can pass bytes straight to strstr. */
  stream->bytes[stream->size] = '\0';
  return count;
}
static int32_t QP6_CALL StreamSeek(Object* self, int32_t offset, uint16_t origin) {
  (void)offset;
  (void)origin;
  /* Whatever was asked, the position reported is the end of the data, which is where the next
     write goes. */
  return ((Stream*)self)->size;
}
static void QP6_CALL StreamSetSize(Object* self, int32_t size) {
  Stream* stream = (Stream*)self;
  /* The stream can only be cut shorter; a larger or negative size is ignored. */
  if (size >= 0 && size <= stream->size) {
    stream->size = size;
    stream->bytes[size] = '\0';
  }
}
static const StreamTable kStreamTable = {StreamQuery, AddRef,     Release,      StreamRead,
                                         StreamWrite, StreamSeek, StreamSetSize};

void InitStream(Stream* stream) {
  stream->base.table = &kStreamTable;
  /* This one reference is the caller's own, unlike host and xml, which start at 0. */
  atomic_init(&stream->base.references, 1);
  stream->bytes[0] = '\0';
  stream->size = 0;
}

/* The host application object: the system and interface parameters, and the buffers. */
typedef void* Ptr;
typedef struct {
  /* The module calls by position, so no entry may be moved or removed. The SlotNN names give the
     position counted from zero, with QueryInterface as 0. */
  QueryFn QueryInterface;
  CountFn AddRef, Release;
  qp6Bool(QP6_CALL* ReadIntSysParam)(Object*, Ptr, int32_t, const char*, int32_t*);
  qp6Bool(QP6_CALL* ReadStrSysParam)(Object*, Ptr, int32_t, const char*, char*, int32_t*);
  qp6Bool(QP6_CALL* ReadIntParam)(Object*, Ptr, int32_t, int32_t*);
  qp6Bool(QP6_CALL* ReadStrParam)(Object*, Ptr, int32_t, char*, int32_t*);
  qp6Bool(QP6_CALL* ReadObjProp)(Object*, Ptr, Ptr, const char*, Ptr*);
  qp6Bool(QP6_CALL* ReadInt64Prop)(Object*, Ptr, Ptr, const char*, int64_t*);
  qp6Bool(QP6_CALL* ReadStrProp)(Object*, Ptr, Ptr, const char*, char*, int32_t*);
  qp6Bool(QP6_CALL* QueryObjIntf)(Object*, Ptr, Ptr, const tGUID*, Ptr*);
  Ptr(QP6_CALL* FindRefObject)(Object*, Ptr, int32_t, int32_t);
  int32_t(QP6_CALL* RefObjectCount)(Object*, Ptr, int32_t);
  Ptr(QP6_CALL* RefObjectAt)(Object*, Ptr, int32_t, int32_t);
  void(QP6_CALL* Slot14)(Object*);
  void(QP6_CALL* Slot15)(Object*);
  int32_t(QP6_CALL* ListCount)(Object*, Ptr, Ptr);
  Ptr(QP6_CALL* ListItemAt)(Object*, Ptr, Ptr, int32_t);
  void(QP6_CALL* Slot18)(Object*);
  void(QP6_CALL* Slot19)(Object*);
  void(QP6_CALL* Slot20)(Object*);
  void(QP6_CALL* SetBufferSize)(Object*, void**, int32_t);
  int32_t(QP6_CALL* GetBufferSize)(Object*, void*);
} HostTable;

static const char* logName = "";
static int inTestMode = 0;

void SetHostLog(const char* name, int testMode) {
  /* Only the pointer is kept, so the string must outlive the module's use of the parameters. */
  logName = name;
  inTestMode = testMode;
}

static int32_t QP6_CALL HostQuery(Object* self, const tGUID* iid, void** out) {
  /* The command interface lives on a separate object with its own count, so this query raises
     xml.references and leaves the host's count alone. */
  if (memcmp(iid, &kIidXml, sizeof *iid) == 0) return XmlQuery(&xml, iid, out);
  return QueryOnly(self, iid, &kIidUnknown, out);
}
static qp6Bool QP6_CALL ReadIntSysParam(Object* self, Ptr null, int32_t cash, const char* name,
                                        int32_t* value) {
  (void)self;
  (void)null;
  (void)cash;
  if (strcmp(name, "#SYS#CheckDBVersion") == 0) {
    *value = 89;
    return 1;
  }
  /* Outside test mode the parameter is reported as absent, not as 0. */
  if (strcmp(name, "#SYS#TestMode") == 0 && inTestMode) {
    *value = 1;
    return 1;
  }
  /* Unknown names return 0 and leave the value unwritten. */
  return 0;
}
static qp6Bool QP6_CALL ReadStrSysParam(Object* self, Ptr null, int32_t cash, const char* name,
                                        char* buffer, int32_t* size) {
  (void)self, (void)null, (void)cash, (void)name, (void)buffer, (void)size;
  return 0;
}
static qp6Bool QP6_CALL ReadIntParam(Object* self, Ptr intf, int32_t index, int32_t* value) {
  (void)self;
  (void)intf;
  if (index != 1) return 0;
  *value = 2; /* the most verbose log level */
  return 1;
}
static qp6Bool QP6_CALL ReadStrParam(Object* self, Ptr intf, int32_t index, char* buffer,
                                     int32_t* size) {
  (void)self;
  (void)intf;
  const int32_t length = (int32_t)strlen(logName);
  if (index != 0 || size == NULL) return 0;
  /* On entry *size is the room in the buffer, on return the full length, without a terminator. A
     12-character name with room for 5 copies 5 bytes and reports 12, so the caller can tell that
     it was cut. */
  memcpy(buffer, logName, (size_t)(length < *size ? length : *size));
  *size = length;
  return 1;
}
/* This and the property, reference and list functions below answer "nothing there" and leave their
   outputs unwritten, so order data can reach the module only through the XML commands. */
static qp6Bool QP6_CALL ReadObjProp(Object* s, Ptr i, Ptr o, const char* n, Ptr* v) {
  (void)s, (void)i, (void)o, (void)n, (void)v;
  return 0;
}
static qp6Bool QP6_CALL ReadInt64Prop(Object* s, Ptr i, Ptr o, const char* n, int64_t* v) {
  (void)s, (void)i, (void)o, (void)n, (void)v;
  return 0;
}
static qp6Bool QP6_CALL ReadStrProp(Object* s, Ptr i, Ptr o, const char* n, char* b, int32_t* z) {
  (void)s, (void)i, (void)o, (void)n, (void)b, (void)z;
  return 0;
}
static qp6Bool QP6_CALL QueryObjIntf(Object* s, Ptr i, Ptr o, const tGUID* g, Ptr* out) {
  (void)s, (void)i, (void)o, (void)g, (void)out;
  return 0;
}
static Ptr QP6_CALL FindRefObject(Object* s, Ptr i, int32_t r, int32_t id) {
  (void)s, (void)i, (void)r, (void)id;
  return NULL;
}
static int32_t QP6_CALL RefObjectCount(Object* s, Ptr i, int32_t r) {
  (void)s, (void)i, (void)r;
  return 0;
}
static Ptr QP6_CALL RefObjectAt(Object* s, Ptr i, int32_t r, int32_t at) {
  (void)s, (void)i, (void)r, (void)at;
  return NULL;
}
static int32_t QP6_CALL ListCount(Object* s, Ptr i, Ptr l) {
  (void)s, (void)i, (void)l;
  return 0;
}
static Ptr QP6_CALL ListItemAt(Object* s, Ptr i, Ptr l, int32_t at) {
  (void)s, (void)i, (void)l, (void)at;
  return NULL;
}
/* Fills slots that must exist to keep later ones in place. It fits only a call with self alone:
   under __stdcall the callee removes the arguments, so passing more would unbalance the stack. */
static void QP6_CALL Placeholder(Object* self) { (void)self; }

/* Initialised by position, so the entries must follow the order of HostTable. Swapping two with
   the same signature would compile without complaint. */
static const HostTable kHostTable = {
    HostQuery,      AddRef,      Release,       ReadIntSysParam, ReadStrSysParam, ReadIntParam,
    ReadStrParam,   ReadObjProp, ReadInt64Prop, ReadStrProp,     QueryObjIntf,    FindRefObject,
    RefObjectCount, RefObjectAt, Placeholder,   Placeholder,     ListCount,       ListItemAt,
    Placeholder,    Placeholder, Placeholder,   SetBufferSize,   GetBufferSize};
Object host = {&kHostTable, 0};

AnyFn Entry(void* library, const char* name) {
#if defined(_WIN32)
  return (AnyFn)GetProcAddress((HMODULE)library, name);
#else
  void* address = dlsym(library, name);
  AnyFn entry;
  memcpy(&entry, &address, sizeof entry); /* POSIX's way from an object to a code address */
  return entry;
#endif
}

int OpenModule(const char* path, Module* module) {
#if defined(_WIN32)
  module->library = (void*)LoadLibraryA(path);
#else
  /* RTLD_NOW resolves the symbols at load time, so a missing function fails here and not in the
     middle of a call. RTLD_LOCAL keeps the module's names from satisfying libraries loaded later. */
  module->library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
  if (module->library == NULL) {
    fprintf(stderr, "cannot load %s\n", path);
    return 0;
  }
  module->initDll = (InitDllFn)Entry(module->library, "INITDLL");
  module->doneDll = (DoneDllFn)Entry(module->library, "DONEDLL");
  module->getServer = (GetInterfaceFn)Entry(module->library, "GetQP6ServerInterface");
  CHECK(module->initDll != NULL && module->doneDll != NULL && module->getServer != NULL);
  /* CHECK only reports and counts a failure, so the same condition is returned to let the caller
     stop. */
  return module->initDll != NULL && module->doneDll != NULL && module->getServer != NULL;
}

/* The registration record is larger than the module's part of it on every layout. */
static union {
  uint8_t bytes[1024];
  /* Gives the byte array the alignment of a 64-bit integer, so the module can place a record in
     it. */
  uint64_t align;
} dllInfo;

Object* StartModule(const Module* module) {
  int32_t error = -1;
  CHECK(module->initDll(0, 0, 3, 0, &dllInfo, &error) == 1);
  int32_t version = 22;
  Object* server = NULL;
  /* A failed INITDLL is counted but doesn't end the start, so callers must test the result for
     NULL. The reference returned is theirs to release. */
  CHECK(module->getServer(&version, &host, 1, &server) == 0);
  CHECK(server != NULL);
  return server;
}
