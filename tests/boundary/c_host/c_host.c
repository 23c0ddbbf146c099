/* A host written in C loads the built module and serves one order through it.
 *
 * Its objects are what a host built by another compiler hands over: a pointer to a table of
 * function pointers, with no C++ type information behind it. Usage: c_host MODULE LOGFILE.
 * Exit code 0 when every check holds; otherwise each failed check is printed. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#if defined(_WIN32) && !defined(_WIN64)
/* On 32-bit Windows the called function pops its own arguments, so every slot and export type must
   carry this convention or the stack goes out of balance; elsewhere the macro is empty. */
#define QP6_CALL __stdcall
#else
#define QP6_CALL
#endif

typedef uint8_t qp6Bool;
/* The fields add up to 4 + 2 + 2 + 8 = 16 bytes with no padding between them, which is what lets
   QueryOnly compare two identifiers with memcmp. */
typedef struct {
  uint32_t Data1;
  uint16_t Data2, Data3;
  uint8_t Data4[8];
} tGUID;

static const tGUID kIidUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const tGUID kIidHttp = {
    0xFE5EACF5, 0xBAF2, 0x4BAC, {0xAC, 0xD2, 0x2E, 0x63, 0x33, 0xF8, 0xD9, 0x1E}};
static const tGUID kIidHttp2 = {
    0x2737192F, 0xE84E, 0x455E, {0xB5, 0x6D, 0x06, 0x56, 0xDA, 0xFE, 0x8D, 0x61}};
static const tGUID kIidStream = {
    0x0BB9C771, 0xAC48, 0x4546, {0xB4, 0x97, 0x4A, 0x97, 0x5A, 0x57, 0x7A, 0x24}};
static const tGUID kIidXml = {
    0xFF841ACD, 0x9E55, 0x4275, {0x98, 0xF6, 0x7D, 0x8C, 0xDF, 0x09, 0x68, 0x32}};

#define QP6_E_NOINTERFACE ((int32_t)0x80004002u)

static int failures = 0;
/* A failed check is counted and the run goes on. The condition is evaluated exactly once, so a
   call with side effects may stand inside it. */
#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

/* ---- the host's objects: a table pointer first, then the object's own state ---- */

typedef struct Object Object;
typedef int32_t(QP6_CALL* QueryFn)(Object* self, const tGUID* iid, void** out);
typedef int32_t(QP6_CALL* CountFn)(Object* self);

/* The table pointer must stay the first member: a caller from C++ reads it as the object's method
   table. What follows it is the host's own business. */
struct Object {
  const void* table;
  int32_t references;
};

/* Counting never frees anything, because the objects are static or live on the stack; the counts
   exist to be compared once the module has let go. */
static int32_t QP6_CALL AddRef(Object* self) { return ++self->references; }
static int32_t QP6_CALL Release(Object* self) { return --self->references; }

/* Host byte buffers: a size in front of the bytes the handle points to. */
static int32_t buffersOut = 0;

/* Allocates, resizes or frees a buffer through its handle. The handle points 16 bytes into the
   block and block[0] holds the size: a request for 5 bytes allocates 21 and hands out the address
   of the 17th. A size of zero or less frees the buffer and clears the handle. */
static void QP6_CALL SetBufferSize(Object* self, void** handle, int32_t size) {
  (void)self;
  if (handle == NULL) return;
  int32_t* block = *handle != NULL ? (int32_t*)*handle - 4 : NULL;
  if (size <= 0) {
    /* free accepts a null pointer, but the count may only drop when a buffer really existed. */
    if (block != NULL) --buffersOut;
    free(block);
    *handle = NULL;
    return;
  }
  /* Only a new buffer raises the count; resizing an existing one leaves it as it is. */
  if (block == NULL) ++buffersOut;
  /* With a null block realloc allocates afresh; otherwise it keeps the old bytes but may move the
     block, so the handle is written again below. */
  block = realloc(block, 4 * sizeof(int32_t) + (size_t)size);
  if (block == NULL) {
    --buffersOut;
    *handle = NULL;
    return;
  }
  block[0] = size;
  *handle = block + 4;
}

static int32_t QP6_CALL GetBufferSize(Object* self, void* handle) {
  (void)self;
  return handle != NULL ? ((int32_t*)handle)[-4] : 0;
}

/* Copies the text without its terminating zero, so a reader has to take the length from
   GetBufferSize. An empty text leaves a null handle and copies nothing. */
static void SetBuffer(Object* host, void** handle, const char* bytes) {
  const int32_t size = (int32_t)strlen(bytes);
  SetBufferSize(host, handle, size);
  if (*handle != NULL) memcpy(*handle, bytes, (size_t)size);
}

/* The XML command interface: an open order for GetOrder, success for anything else. */
typedef struct {
  /* The order of the members is the binary interface: three common slots first, then the command
     at index 3. Moving a member would make the module call the wrong function. */
  QueryFn QueryInterface;
  CountFn AddRef, Release;
  void(QP6_CALL* ProcessXMLCommand)(Object* self, int32_t reserved, const char* request,
                                    int32_t length, void** answer);
} XmlTable;

/* A tentative definition: the functions below need the address of host before its table can be
   written, and the initialised definition after kHostTable completes it. */
static Object host;
static int voids = 0;

static const char kOpenOrder[] =
    "<QP6QueryResult Status=\"Ok\"><Order guid=\"{G-C}\" version=\"3\" finished=\"0\" "
    "totalPieces=\"1\"><Session line_guid=\"{S-C}\"><Dish code=\"7\" name=\"Tea\"/></Session>"
    "</Order></QP6QueryResult>";

static void QP6_CALL ProcessXMLCommand(Object* self, int32_t reserved, const char* request,
                                       int32_t length, void** answer) {
  (void)self;
  (void)reserved;
  (void)length;
  if (answer == NULL) return;
  /* Counted over the whole run and never reset, so the check in ServeOneOrder also notices a void
     sent by the earlier GET. */
  if (strstr(request, "VoidOrder") != NULL) ++voids;
  /* The old content of the answer handle goes to realloc, so it must be null or a handle from
     SetBufferSize. The caller has to give the buffer back through the same function, or buffersOut
     stays above zero. */
  SetBuffer(&host, answer,
            strstr(request, "GetOrder") != NULL ? kOpenOrder : "<QP6QueryResult Status=\"Ok\"/>");
}

/* Serves the object's own interface and the common one. A successful query takes a reference that
   the caller must release; a refused one clears the output and takes none. */
static int32_t QP6_CALL QueryOnly(Object* self, const tGUID* iid, const tGUID* own, void** out) {
  if (memcmp(iid, own, sizeof *iid) == 0 || memcmp(iid, &kIidUnknown, sizeof *iid) == 0) {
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
/* Starts at zero because the host counts no reference of its own here; whatever the count shows
   belongs to the module. */
static Object xml = {&kXmlTable, 0};

/* A response stream that keeps what is written to it. */
typedef struct {
  QueryFn QueryInterface;
  CountFn AddRef, Release;
  int32_t(QP6_CALL* Read)(Object* self, void* buffer, int32_t count);
  int32_t(QP6_CALL* Write)(Object* self, const void* buffer, int32_t count);
  int32_t(QP6_CALL* Seek)(Object* self, int32_t offset, uint16_t origin);
  void(QP6_CALL* SetSize)(Object* self, int32_t size);
} StreamTable;

/* The base comes first, so a pointer to it is also a pointer to the whole Stream, which the stream
   functions rely on when they cast self back. */
typedef struct {
  Object base;
  char bytes[4096];
  int32_t size;
} Stream;

static int32_t QP6_CALL StreamQuery(Object* self, const tGUID* iid, void** out) {
  return QueryOnly(self, iid, &kIidStream, out);
}
static int32_t QP6_CALL StreamRead(Object* self, void* buffer, int32_t count) {
  (void)self;
  (void)buffer;
  (void)count;
  return 0;
}
static int32_t QP6_CALL StreamWrite(Object* self, const void* buffer, int32_t count) {
  Stream* stream = (Stream*)self;
  /* One byte stays reserved for the terminating zero. With 4000 bytes held, 4096 - 1 - 4000 = 95
     more fit; a write of 96 is refused whole and returns 0, never cut short. */
  if (count < 0 || count > (int32_t)sizeof stream->bytes - 1 - stream->size) return 0;
  memcpy(stream->bytes + stream->size, buffer, (size_t)count);
  stream->size += count;
  /* Keeps the content a C string, so that the checks can search it with strstr. */
  stream->bytes[stream->size] = '\0';
  return count;
}
/* Offset and origin are ignored and the answer is the current size; writing always continues at
   the end. */
static int32_t QP6_CALL StreamSeek(Object* self, int32_t offset, uint16_t origin) {
  (void)offset;
  (void)origin;
  return ((Stream*)self)->size;
}
static void QP6_CALL StreamSetSize(Object* self, int32_t size) {
  Stream* stream = (Stream*)self;
  /* Can only shorten the content; a larger or negative size is ignored. */
  if (size >= 0 && size <= stream->size) stream->size = size;
}
static const StreamTable kStreamTable = {StreamQuery, AddRef,     Release,      StreamRead,
                                         StreamWrite, StreamSeek, StreamSetSize};

/* The host application object: the system and interface parameters, and the buffers. */
typedef void* Ptr;
/* The numbered members carry their zero-based index in the table. They hold the places between the
   named slots, so that ListCount stays at 16 and SetBufferSize at 21. */
typedef struct {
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

/* A query for the XML interface is answered by a separate object, so that reference is counted in
   xml and not in host. */
static int32_t QP6_CALL HostQuery(Object* self, const tGUID* iid, void** out) {
  if (memcmp(iid, &kIidXml, sizeof *iid) == 0) return XmlQuery(&xml, iid, out);
  return QueryOnly(self, iid, &kIidUnknown, out);
}
static qp6Bool QP6_CALL ReadIntSysParam(Object* self, Ptr null, int32_t cash, const char* name,
                                        int32_t* value) {
  (void)self;
  (void)null;
  (void)cash;
  /* Any other name returns 0 and leaves the value untouched. */
  if (strcmp(name, "#SYS#CheckDBVersion") != 0) return 0;
  *value = 89;
  return 1;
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
/* On entry size is the room in the buffer, on return the full length of the name. With 10 bytes of
   room and a name of 30, 10 bytes are copied and size becomes 30, which tells the caller that the
   text was cut. No terminating zero is written. */
static qp6Bool QP6_CALL ReadStrParam(Object* self, Ptr intf, int32_t index, char* buffer,
                                     int32_t* size) {
  (void)self;
  (void)intf;
  const int32_t length = (int32_t)strlen(logName);
  if (index != 0 || size == NULL) return 0;
  memcpy(buffer, logName, (size_t)(length < *size ? length : *size));
  *size = length;
  return 1;
}
/* This and the other property and object lookups below find nothing: they return 0 or null and do
   not touch their output arguments. */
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
static void QP6_CALL Placeholder(Object* self) { (void)self; }

/* Filled by position, so the entries must follow HostTable's order exactly; the placeholders stand
   at 14, 15 and 18 to 20. */
static const HostTable kHostTable = {
    HostQuery,      AddRef,      Release,       ReadIntSysParam, ReadStrSysParam, ReadIntParam,
    ReadStrParam,   ReadObjProp, ReadInt64Prop, ReadStrProp,     QueryObjIntf,    FindRefObject,
    RefObjectCount, RefObjectAt, Placeholder,   Placeholder,     ListCount,       ListItemAt,
    Placeholder,    Placeholder, Placeholder,   SetBufferSize,   GetBufferSize};
static Object host = {&kHostTable, 0};

/* ---- the module's side: its exports and the first slots of its objects ---- */

typedef struct {
  QueryFn QueryInterface;
  CountFn AddRef, Release;
} UnknownTable;
typedef struct {
  /* The three common slots lead the table, which puts the interface's own method at index 3. */
  UnknownTable unknown;
  void(QP6_CALL* getHTTPContent)(Object* self, const char16_t* url, int32_t unused, Object* request,
                                 Object* response, int32_t* status);
} HttpTable;
typedef struct {
  UnknownTable unknown;
  void(QP6_CALL* getHTTPContent2)(Object* self, const char* request, Object* requestStream,
                                  Object* response, int32_t* status);
} Http2Table;

/* Reads an object's table as the given type. Since each interface table here begins with the three
   common slots, any of the module's objects can be read as UnknownTable. */
#define TABLE(object, type) ((const type*)(object)->table)

typedef qp6Bool(QP6_CALL* InitDllFn)(uint32_t, uint32_t, int32_t, uint32_t, void*, int32_t*);
typedef void(QP6_CALL* DoneDllFn)(void);
typedef int32_t(QP6_CALL* GetInterfaceFn)(int32_t*, Object*, int32_t, Object**);

/* The registration record is larger than the module's part of it on every layout. */
static union {
  uint8_t bytes[1024];
  uint64_t align;
} dllInfo;

/* An export as a generic function pointer, to be cast to its own type. */
typedef void (*AnyFn)(void);
/* Returns null when the module has no export of that name; main checks for this before the first
   call. */
static AnyFn Entry(void* module, const char* name) {
#if defined(_WIN32)
  return (AnyFn)GetProcAddress((HMODULE)module, name);
#else
  void* address = dlsym(module, name);
  AnyFn entry;
  memcpy(&entry, &address, sizeof entry); /* POSIX's way from an object to a code address */
  return entry;
#endif
}

/* Reads the file afresh on each call and searches at most its first 65535 bytes. A file that
   cannot be opened counts as empty text. */
static int LogHolds(const char* piece) {
  FILE* file = fopen(logName, "rb");
  static char text[65536];
  size_t n = 0;
  if (file != NULL) {
    n = fread(text, 1, sizeof text - 1, file);
    fclose(file);
  }
  text[n] = '\0';
  return strstr(text, piece) != NULL;
}

/* Sends a GET through the first HTTP interface and a DELETE through the second. Each query takes a
   reference, which is released at the end so that main can expect its own to be the last. */
static void ServeOneOrder(Object* server) {
  Object* http = NULL;
  Object* http2 = NULL;
  CHECK(TABLE(server, UnknownTable)->QueryInterface(server, &kIidHttp, (void**)&http) == 0);
  CHECK(TABLE(server, UnknownTable)->QueryInterface(server, &kIidHttp2, (void**)&http2) == 0);
  /* The failure is already counted; going on would call through a null pointer. */
  if (http == NULL || http2 == NULL) return;

  /* The single reference is the host's own. The module may take more during the call but must have
     returned them by the end, hence the check for exactly 1. */
  Stream response = {{&kStreamTable, 1}, {0}, 0};
  int32_t status = 0;
  TABLE(http, HttpTable)
      ->getHTTPContent(http, u"/zolo_getorder/77.xml", 0, NULL, &response.base, &status);
  CHECK(status == 200);
  /* The stored order also has finished and totalPieces attributes; this search succeeds only if
     the delivered tag closes right after version. */
  CHECK(strstr(response.bytes, "<Order guid=\"{G-C}\" version=\"3\">") != NULL);
  CHECK(response.base.references == 1);

  Stream voided = {{&kStreamTable, 1}, {0}, 0};
  status = 202;
  TABLE(http2, Http2Table)
      ->getHTTPContent2(http2,
                        "<Request><URL>/zolo_getorder/77.xml</URL><Method>DELETE</Method>"
                        "</Request>",
                        NULL, &voided.base, &status);
  /* The proof of the DELETE is the command that reached ProcessXMLCommand; neither the status nor
     the body of this answer is checked. */
  CHECK(voids == 1);
  CHECK(voided.base.references == 1);

  /* At least 1 must remain after each release, because main still holds its reference to the
     server. */
  CHECK(TABLE(http, UnknownTable)->Release(http) >= 1);
  CHECK(TABLE(http2, UnknownTable)->Release(http2) >= 1);
}

/* Returns 2 when the arguments are wrong or the module does not load, 1 when a check failed and 0
   otherwise. */
int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: c_host MODULE LOGFILE\n");
    return 2;
  }
  /* Must be set before the server is requested, since ReadStrParam hands this name to the module. */
  logName = argv[2];
  /* Without this, a line left by an earlier run could satisfy the log check at the end. */
  remove(logName);
#if defined(_WIN32)
  void* module = (void*)LoadLibraryA(argv[1]);
#else
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
#endif
  if (module == NULL) {
    fprintf(stderr, "cannot load %s\n", argv[1]);
    return 2;
  }
  const InitDllFn initDll = (InitDllFn)Entry(module, "INITDLL");
  const DoneDllFn doneDll = (DoneDllFn)Entry(module, "DONEDLL");
  const GetInterfaceFn getServer = (GetInterfaceFn)Entry(module, "GetQP6ServerInterface");
  CHECK(initDll != NULL && doneDll != NULL && getServer != NULL);
  /* The calls below go through these three pointers, so a missing export ends the run here. */
  if (failures != 0) return 1;

  int32_t error = -1;
  CHECK(initDll(0, 0, 3, 0, &dllInfo, &error) == 1);

  int32_t version = 22;
  Object* server = NULL;
  CHECK(getServer(&version, &host, 1, &server) == 0);
  CHECK(server != NULL);
  CHECK(host.references >= 1);
  if (server != NULL) {
    ServeOneOrder(server);
    /* Zero means that main's reference was the last one, so ServeOneOrder and the module left none
       behind. */
    CHECK(TABLE(server, UnknownTable)->Release(server) == 0);
  }
  /* Comes after the server's release and before the final checks, so the counts and the log are
     read once the module has shut down. */
  doneDll();

  /* Both objects began at zero, so any other value is a reference the module took and did not
     return, or returned too often. */
  CHECK(host.references == 0);
  CHECK(xml.references == 0);
  CHECK(buffersOut == 0);
  CHECK(LogHolds(" Destroy"));
  if (failures == 0) printf("the C host served an order and got every reference back\n");
  return failures == 0 ? 0 : 1;
}
