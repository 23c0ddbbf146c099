// Memory for one piece of XML work: a query's documents, its stylesheet and their result.
#pragma once

namespace platform {

// While alive, what the XML library allocates on the calling thread comes from memory of that
// thread's own and goes back to it, instead of the process-wide heap; when the scope ends that
// memory is started over as a whole. Every document, element handle and serialised text of the
// library made inside the scope must be gone before it ends, so the scope belongs in the
// function that owns them, declared before them. Scopes on one thread may nest (the outer one
// counts); where the platform offers no such memory, a scope does nothing.
class XmlWorkMemory {
 public:
  XmlWorkMemory() noexcept;
  ~XmlWorkMemory();
  XmlWorkMemory(const XmlWorkMemory&) = delete;
  XmlWorkMemory& operator=(const XmlWorkMemory&) = delete;
};

}  // namespace platform
