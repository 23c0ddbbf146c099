/* The error service of a host that uses libxml2 itself, built as errors32.DLL and loaded by the
 * host before the module. It keeps the last lines written to it as libxml2 strings (xmlStrdup)
 * and frees the oldest from whichever thread writes next, as a service that shares the host's
 * XML library may. Only the entry points the module calls do anything. */
#include <libxml/xmlmemory.h>
#include <libxml/xmlstring.h>
#include <pthread.h>
#include <stdint.h>
#include <string.h>

#define SERVICE_EXPORT __attribute__((visibility("default")))
#define KEPT_LINES 8

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static xmlChar* kept[KEPT_LINES];
static int next = 0;
static int32_t written = 0;
static int32_t destroyLines = 0;

SERVICE_EXPORT int32_t OutStringToLog(uint8_t area, const char* text) {
  (void)area;
  if (text == NULL) return 0;
  xmlChar* copy = xmlStrdup((const xmlChar*)text);
  pthread_mutex_lock(&lock);
  xmlFree(kept[next]);
  kept[next] = copy;
  next = (next + 1) % KEPT_LINES;
  ++written;
  if (strstr(text, " Destroy") != NULL) ++destroyLines;
  pthread_mutex_unlock(&lock);
  return 1;
}

SERVICE_EXPORT void SetLogFileInfo(uint8_t area, const unsigned char* name, int32_t limit,
                                   int32_t size2) {
  (void)area, (void)name, (void)limit, (void)size2;
}

SERVICE_EXPORT int32_t CutErrorFileIfNeed(void) { return 0; }

/* What the host reads back: how many lines arrived, and how many were the module's last. */
SERVICE_EXPORT int32_t HostServiceLines(void) {
  pthread_mutex_lock(&lock);
  const int32_t count = written;
  pthread_mutex_unlock(&lock);
  return count;
}
SERVICE_EXPORT int32_t HostServiceDestroyLines(void) {
  pthread_mutex_lock(&lock);
  const int32_t count = destroyLines;
  pthread_mutex_unlock(&lock);
  return count;
}

/* The rest of the service's table, which the module binds but never calls. */
#define UNUSED_ENTRY(name) \
  SERVICE_EXPORT void name(void) {}
UNUSED_ENTRY(NeedProcessForCode)
UNUSED_ENTRY(SetPlaceInfo)
UNUSED_ENTRY(PrintExecutionStack)
UNUSED_ENTRY(PrintExecutionStackEx)
UNUSED_ENTRY(SetTranslateProc)
UNUSED_ENTRY(SetErrorCallback)
UNUSED_ENTRY(ProcessErrorRec)
UNUSED_ENTRY(ProcessFormatErrorRec)
UNUSED_ENTRY(TranslateErrorMessage)
UNUSED_ENTRY(IgnoreError)
UNUSED_ENTRY(WriteToLogError)
UNUSED_ENTRY(ExceptError)
UNUSED_ENTRY(ClearErrorSpecials)
UNUSED_ENTRY(WriteToLog)
UNUSED_ENTRY(LastError)
UNUSED_ENTRY(LastErrorMessage)
UNUSED_ENTRY(EnterProtocolStack)
UNUSED_ENTRY(LeaveProtocolStack)
UNUSED_ENTRY(NoOSMode)
UNUSED_ENTRY(EnterNoOSMode)
UNUSED_ENTRY(LeaveNoOSMode)
UNUSED_ENTRY(GetNoOSMode)
UNUSED_ENTRY(GetNoOSComments)
UNUSED_ENTRY(SendSysErrorInfo)
UNUSED_ENTRY(SetCheckMemoryInfo)
UNUSED_ENTRY(ErrorsInStack)
UNUSED_ENTRY(ErrorInStackPos)
UNUSED_ENTRY(GetErrorInfoPtr)
UNUSED_ENTRY(GetErrorInfoSize)
UNUSED_ENTRY(InitErrorInfo)
