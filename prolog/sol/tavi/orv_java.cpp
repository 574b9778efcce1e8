// orv_java.cpp: the engine inside a Java virtual machine. The native methods of
// tormel/orv/Orv start the engine and run goals given by Java; the conversions turn
// Java objects into terms and back; javaMethod and its siblings let Prolog call Java.
// All of it runs on the thread that started the engine, and never while the engine is
// already running for Java: a call from Java back into a running engine is refused.
// Between two runs the stacks are empty, so each run starts and ends with them empty.
#include "orv_java.h"

#include <dlfcn.h>
#include <jni.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "bs1.h"
#include "bu0.h"
#include "bu1.h"
#include "cxmain.h"
#include "cxmain_start.h"
#include "m0.h"
#include "s.h"

// ---- the cache of classes and methods ----

static unsigned char started = 0;  // set by the first startOrv
static bool usable = false;        // the engine runs and every lookup was found
static JNIEnv *Env = nullptr;      // the environment of the thread that started the engine
static jstring encoding = nullptr; // the charset of texts: the engine's multi-byte code

static jclass class_Object, class_String, class_Integer, class_BigInteger, class_Double,
    class_Number, class_Boolean, class_Character, class_ArrayOfObject, class_Orv;
static jmethodID init_Integer, init_BigInteger, init_Double, conv_String, bytes_String,
    result_Orv, clear_Orv, instance_Orv, static_Orv, set_Orv, get_Orv, new_Orv;
// What conversions and exception reports call on any object.
static jmethodID toString_Object, booleanValue_Boolean, printStackTrace_Throwable;

static jclass global_class(JNIEnv *env, const char *name) {
  jclass local = env->FindClass(name);
  if (!local) return nullptr;
  jclass global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// Fills the cache. A class or method that is not found leaves its Java error pending
// and the engine unusable.
static bool initialize(JNIEnv *env, jobjectArray proto) {
  struct {
    jclass *cls;
    const char *name;
  } classes[] = {{&class_Object, "java/lang/Object"},     {&class_String, "java/lang/String"},
                 {&class_Integer, "java/lang/Integer"},   {&class_BigInteger, "java/math/BigInteger"},
                 {&class_Double, "java/lang/Double"},     {&class_Number, "java/lang/Number"},
                 {&class_Boolean, "java/lang/Boolean"},   {&class_Character, "java/lang/Character"},
                 {&class_Orv, "tormel/orv/Orv"}};
  for (auto &c : classes)
    if (!(*c.cls = global_class(env, c.name))) return false;
  jclass proto_class = env->GetObjectClass(proto);
  class_ArrayOfObject = static_cast<jclass>(env->NewGlobalRef(proto_class));
  env->DeleteLocalRef(proto_class);
  Env = env;
  jclass throwable = env->FindClass("java/lang/Throwable");
  if (!throwable) return false;
  struct {
    jmethodID *id;
    jclass cls;
    const char *name, *signature;
    bool is_static;
  } methods[] = {
      {&init_Integer, class_Integer, "<init>", "(I)V", false},
      {&init_BigInteger, class_BigInteger, "<init>", "(Ljava/lang/String;)V", false},
      {&init_Double, class_Double, "<init>", "(D)V", false},
      {&conv_String, class_String, "<init>", "([BLjava/lang/String;)V", false},
      {&bytes_String, class_String, "getBytes", "(Ljava/lang/String;)[B", false},
      {&result_Orv, class_Orv, "setResult", "(ILjava/lang/Object;)V", false},
      {&clear_Orv, class_Orv, "clearResults", "()V", false},
      {&instance_Orv, class_Orv, "instanceMethod",
       "(Ljava/lang/Object;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;", true},
      {&static_Orv, class_Orv, "staticMethod",
       "(Ljava/lang/Class;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;", true},
      {&set_Orv, class_Orv, "setField",
       "(Ljava/lang/Class;Ljava/lang/Object;Ljava/lang/String;Ljava/lang/Object;)V", true},
      {&get_Orv, class_Orv, "getField",
       "(Ljava/lang/Class;Ljava/lang/Object;Ljava/lang/String;)Ljava/lang/Object;", true},
      {&new_Orv, class_Orv, "javaConstructor",
       "(Ljava/lang/Class;[Ljava/lang/Object;)Ljava/lang/Object;", true},
      {&toString_Object, class_Object, "toString", "()Ljava/lang/String;", false},
      {&booleanValue_Boolean, class_Boolean, "booleanValue", "()Z", false},
      {&printStackTrace_Throwable, throwable, "printStackTrace", "()V", false},
  };
  for (auto &m : methods) {
    *m.id = m.is_static ? env->GetStaticMethodID(m.cls, m.name, m.signature)
                        : env->GetMethodID(m.cls, m.name, m.signature);
    if (!*m.id) return false;
  }
  env->DeleteLocalRef(throwable);
  return true;
}

// Compiled modules loaded later resolve the engine's names in this library: it is
// opened again with its symbols made global.
static void reopen_global() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void *>(&reopen_global), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
}

static void throw_new(JNIEnv *env, const char *class_name, const char *message) {
  jclass c = env->FindClass(class_name);
  if (c) env->ThrowNew(c, message);
  env->DeleteLocalRef(c);
}

// ---- texts ----

// Texts cross as bytes in the engine's multi-byte code, in one buffer that the next
// conversion reuses.
static char *text_buffer = nullptr;
static size_t text_room = 0;

static char *text_room_for(size_t n) {
  if (n + 1 > text_room) {
    size_t room = text_room ? text_room : 256;
    while (room < n + 1) room *= 2;
    char *grown = static_cast<char *>(realloc(text_buffer, room));
    if (!grown) return nullptr;
    text_buffer = grown;
    text_room = room;
  }
  return text_buffer;
}

// The bytes of a Java string, NUL-terminated; null with a Java exception pending.
static const char *bytes_of(JNIEnv *env, jstring s) {
  jbyteArray bytes = static_cast<jbyteArray>(env->CallObjectMethod(s, bytes_String, encoding));
  if (env->ExceptionCheck()) return nullptr;
  jsize n = env->GetArrayLength(bytes);
  char *text = text_room_for(size_t(n));
  if (!text) {
    env->DeleteLocalRef(bytes);
    throw_new(env, "java/lang/OutOfMemoryError", "text of a Java string");
    return nullptr;
  }
  env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte *>(text));
  text[n] = 0;
  env->DeleteLocalRef(bytes);
  return text;
}

// A Java string of bytes; null with a Java exception pending.
static jstring string_of(JNIEnv *env, const char *text) {
  jsize n = jsize(strlen(text));
  jbyteArray bytes = env->NewByteArray(n);
  if (!bytes) return nullptr;
  env->SetByteArrayRegion(bytes, 0, n, reinterpret_cast<const jbyte *>(text));
  jstring s = static_cast<jstring>(env->NewObject(class_String, conv_String, bytes, encoding));
  env->DeleteLocalRef(bytes);
  return s;
}

// ---- references held by address terms ----

// Every global reference an address term holds. A reference is deleted once; one that is
// not in the set (deleted already, or never made here) is refused, never passed to Java.
static std::unordered_set<jobject> live_refs;

static void *new_ref(JNIEnv *env, jobject object) {
  jobject ref = env->NewGlobalRef(object);
  if (ref) live_refs.insert(ref);
  return ref;
}

// Inside a JNI frame no Prolog error may be raised, for it would leave the frame behind:
// a bad reference met there is noted and raised once the frame is popped.
static bool bad_reference = false;

// The object an address term holds; null for an unbound term. An unknown reference
// raises error class 200 (when raise is set) or is noted.
static jobject addr2ref(CELL *term, bool raise) {
  void *ref = _Pbuevala(term);
  if (!ref || live_refs.count(static_cast<jobject>(ref))) return static_cast<jobject>(ref);
  if (raise) _Pbuerrarg();
  bad_reference = true;
  return nullptr;
}

static void raise_bad_reference() {
  if (bad_reference) {
    bad_reference = false;
    _Pbuerrarg();
  }
}

// ---- nesting ----

// Nested arrays and terms convert level by level on a stack of levels of their own, so
// that depth costs no C stack. A conversion deeper than this stops with a Java
// exception: an array or a term that holds itself would be followed without end.
static constexpr size_t MAX_NESTING = 1000000;

static bool too_deep(JNIEnv *env, size_t depth) {
  if (depth < MAX_NESTING) return false;
  char message[64];
  snprintf(message, sizeof message, "nested deeper than %zu levels", MAX_NESTING);
  throw_new(env, "java/lang/IllegalArgumentException", message);
  return true;
}

// ---- objects to terms ----

static bool is_a(JNIEnv *env, jobject object, jclass cls) {
  return env->IsInstanceOf(object, cls) == JNI_TRUE;
}

// Unifies term with the term form of an object that is not an object array.
static void java2prolog_leaf(JNIEnv *env, jobject object, CELL *term) {
  if (!object) return;
  if (is_a(env, object, class_Number)) {
    jstring text = static_cast<jstring>(env->CallObjectMethod(object, toString_Object));
    if (env->ExceptionCheck()) return;
    const char *chars = text ? env->GetStringUTFChars(text, nullptr) : nullptr;
    PnameToTerm(chars ? chars : "invalid argument", term);
    if (chars) env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
  } else if (is_a(env, object, class_Boolean)) {
    jboolean v = env->CallBooleanMethod(object, booleanValue_Boolean);
    if (!env->ExceptionCheck()) _Pbuint(term, v ? 1 : 0);
  } else if (is_a(env, object, class_String) || is_a(env, object, class_Character)) {
    jstring s = is_a(env, object, class_String)
                    ? static_cast<jstring>(env->NewLocalRef(object))
                    : static_cast<jstring>(env->CallObjectMethod(object, toString_Object));
    if (env->ExceptionCheck()) return;
    const char *text = bytes_of(env, s);
    env->DeleteLocalRef(s);
    if (!text) return;
    CELL list = _Pukstols(text);
    _Ppunify(term, &list);
  } else {
    void *ref = new_ref(env, object);
    if (ref && !_Pbuaddr(term, ref)) {
      live_refs.erase(static_cast<jobject>(ref));
      env->DeleteGlobalRef(static_cast<jobject>(ref));
    }
  }
}

// An object array being converted: its list, filled element by element.
struct ArrayLevel {
  jobjectArray array;  // a global reference: it outlives the local frames of the caller
  jsize next, n;
  CELL *cell;  // the list cell whose head takes element next
};

// A conversion that an abort left midway leaves its levels to the next one, which drops
// them first.
static std::vector<ArrayLevel> array_levels;

static void drop_array_levels(JNIEnv *env) {
  for (ArrayLevel &level : array_levels) env->DeleteGlobalRef(level.array);
  array_levels.clear();
}

// Unifies term with a list of as many unbound elements as the array has, which the
// next level fills; false with a Java exception pending.
static bool open_array(JNIEnv *env, jobjectArray array, CELL *term) {
  if (too_deep(env, array_levels.size())) return false;
  jsize n = env->GetArrayLength(array);
  CELL *list = Plistn(n);
  _Ppunify(term, list);
  jobjectArray global = static_cast<jobjectArray>(env->NewGlobalRef(array));
  if (!global) return false;
  array_levels.push_back({global, 0, n, deref(list)});
  return true;
}

// Unifies term with the term form of object; a failed unification is not reported. A
// Java exception raised here is left pending for the caller.
static void java2prolog(JNIEnv *env, jobject object, CELL *term) {
  if (!object || env->ExceptionCheck()) return;
  if (!is_a(env, object, class_ArrayOfObject)) return java2prolog_leaf(env, object, term);
  drop_array_levels(env);
  open_array(env, static_cast<jobjectArray>(object), term);
  while (!array_levels.empty() && !env->ExceptionCheck()) {
    ArrayLevel &level = array_levels.back();
    if (level.next == level.n) {
      env->DeleteGlobalRef(level.array);
      array_levels.pop_back();
      continue;
    }
    jobject element = env->GetObjectArrayElement(level.array, level.next++);
    CELL *head = PlistCar(level.cell);
    level.cell = PlistCdr(level.cell);
    if (element && is_a(env, element, class_ArrayOfObject))
      open_array(env, static_cast<jobjectArray>(element), head);
    else
      java2prolog_leaf(env, element, head);
    env->DeleteLocalRef(element);
  }
  drop_array_levels(env);
}

// A result of Java converted inside a run: the conversion keeps addresses of the cells
// it fills (the result's, list cells, those of the term interface) across its
// allocations, so it holds the stack collector off; an overflow then aborts the run.
static void java2prolog_held(JNIEnv *env, jobject object, CELL *term) {
  ++_Pmghold;
  java2prolog(env, object, term);
  --_Pmghold;
}

// ---- terms to objects ----

static jobject question_mark(JNIEnv *env) { return env->NewStringUTF("?"); }

static jobjectArray object_array(JNIEnv *env, jsize n) {
  return env->NewObjectArray(n, class_Object, nullptr);
}

// The bytes of a proper list of text codes (letters, digits, printable characters, kana
// and kanji) in the engine's multi-byte code, however long; null for any other list.
static const char *list_text(CELL *list) {
  size_t n = 0;
  CELL *l = deref(list);
  for (; PisList(l); l = PlistCdr(l)) {
    CELL *c = PlistCar(l);
    if (!is_int(*c) || int_of(*c) < 0 || int_of(*c) > 0xFFFF) return nullptr;
    uint16_t code = uint16_t(int_of(*c));
    if (_Pukstrtype(&code, 1) > 1) return nullptr;
    unsigned char bytes[4];
    int k = _Pktosjis(code, bytes);
    char *text = text_room_for(n + size_t(k));
    if (!text) return nullptr;
    memcpy(text + n, bytes, size_t(k));
    n += size_t(k);
  }
  if (!PisEndList(l) || n == 0) return nullptr;
  text_buffer[n] = 0;
  return text_buffer;
}

// How a term converts: whole, or as an array whose elements are the elements of a proper
// list or the arguments of a compound.
enum class Shape { whole, list, arguments };

// A new local reference to the object form of term: Integer inside the 32-bit range,
// BigInteger beyond it, Double, the object of an address term, String for a text, and
// "?" for anything else; for a list or a compound, an array of the right length that
// is still to be filled.
static jobject object_of(JNIEnv *env, CELL *term, Shape *shape) {
  CELL *t = deref(term);
  *shape = Shape::whole;
  if (is_int(*t) && int_of(*t) >= INT32_MIN && int_of(*t) <= INT32_MAX)
    return env->NewObject(class_Integer, init_Integer, jint(int_of(*t)));
  if (is_int(*t) || PisLong(t)) {
    char *digits = PnumberToStr(t);
    jstring s = env->NewStringUTF(digits ? digits : "0");
    if (!s) return nullptr;
    jobject big = env->NewObject(class_BigInteger, init_BigInteger, s);
    env->DeleteLocalRef(s);
    return big;
  }
  if (tag_of(*t) == T_REAL) return env->NewObject(class_Double, init_Double, PvalueOfReal(t));
  if (PisAddr(t)) return env->NewLocalRef(addr2ref(t, false));
  if (PisList(t)) {
    if (const char *text = list_text(t)) return string_of(env, text);
  } else if (char *text = PkanjiOfAtom(t)) {
    return string_of(env, text);
  }
  // A partial list has no length: it goes on as the compound '.'(Head, Tail).
  if (PisList(t) && PlistLength(t) >= 0) {
    *shape = Shape::list;
    return object_array(env, jsize(PlistLength(t)));
  }
  if (PisCompound(t)) {
    *shape = Shape::arguments;
    return object_array(env, jsize(ParityOfCompound(t)));
  }
  return question_mark(env);
}

// An array being filled from a list or from the arguments of a compound.
struct TermLevel {
  jobjectArray array;  // a global reference: it outlives the local frames of the caller
  jsize next, n;
  Shape shape;
  CELL *term;  // a list: the list cell of element next; a compound: the compound
};

// Left over by an abort as the array levels are; the next conversion drops them first.
static std::vector<TermLevel> term_levels;

static void drop_term_levels(JNIEnv *env) {
  for (TermLevel &level : term_levels) env->DeleteGlobalRef(level.array);
  term_levels.clear();
}

// Makes array the next level to fill from term; false with a Java exception pending.
static bool open_term(JNIEnv *env, jobject array, Shape shape, CELL *term) {
  if (too_deep(env, term_levels.size())) return false;
  jobjectArray global = static_cast<jobjectArray>(env->NewGlobalRef(array));
  if (!global) return false;
  term_levels.push_back({global, 0, env->GetArrayLength(global), shape, deref(term)});
  return true;
}

// A new local reference to the object form of term, lists and compounds as object
// arrays of their elements or arguments; null with a Java exception pending.
static jobject prolog2java(JNIEnv *env, CELL *term) {
  Shape shape;
  jobject top = object_of(env, term, &shape);
  if (shape == Shape::whole || !top) return top;
  drop_term_levels(env);
  open_term(env, top, shape, term);
  while (!term_levels.empty() && !env->ExceptionCheck()) {
    TermLevel &level = term_levels.back();
    if (level.next == level.n) {
      env->DeleteGlobalRef(level.array);
      term_levels.pop_back();
      continue;
    }
    jsize i = level.next++;
    CELL *element;
    if (level.shape == Shape::list) {
      element = PlistCar(level.term);
      level.term = PlistCdr(level.term);
    } else {
      element = PargOfCompound(level.term, int(i));
    }
    jobjectArray array = level.array;
    Shape inner;
    jobject v = object_of(env, element, &inner);
    if (!env->ExceptionCheck()) env->SetObjectArrayElement(array, i, v);
    if (inner != Shape::whole && v && !env->ExceptionCheck()) open_term(env, v, inner, element);
    env->DeleteLocalRef(v);
  }
  drop_term_levels(env);
  if (!env->ExceptionCheck()) return top;
  env->DeleteLocalRef(top);
  return nullptr;
}

// A term converted inside a run: the conversion keeps addresses of the term's cells
// while the text of a long integer is made on the global stack, so it holds the stack
// collector off.
static jobject prolog2java_held(JNIEnv *env, CELL *term) {
  ++_Pmghold;
  jobject v = prolog2java(env, term);
  --_Pmghold;
  return v;
}

// The arguments of a compound as an object array; an empty one for any other term.
static jobjectArray prolog2javaArray(JNIEnv *env, CELL *term) {
  CELL *t = deref(term);
  if (PisCompound(t)) return static_cast<jobjectArray>(prolog2java_held(env, t));
  return object_array(env, 0);
}

// ---- Java exceptions met by calls from Prolog ----

// The first Java exception met during the current run of exec or call; the Java caller
// receives it when that returns. An exception is cleared once it is taken, so that its
// report, whose output may go to the development environment through Java, can call
// Java again.
static jthrowable kept_exception = nullptr;
static char *exception_text = nullptr;  // toString of the last exception taken

// The C frame of the report in progress: an exception met below it (the report's own
// output failed in Java) is kept but not reported again. The error that a report raises
// leaves the frame without returning; a report met at or above it begins anew.
static uintptr_t report_frame = 0;

// Takes the pending exception: prints its stack trace, keeps its text and the exception
// itself (the first of a run), and clears it.
static void take_exception(JNIEnv *env) {
  jthrowable e = env->ExceptionOccurred();
  env->ExceptionClear();
  env->CallVoidMethod(e, printStackTrace_Throwable);
  env->ExceptionClear();
  jstring s = static_cast<jstring>(env->CallObjectMethod(e, toString_Object));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    s = nullptr;
  }
  const char *text = s ? bytes_of(env, s) : nullptr;
  env->ExceptionClear();
  free(exception_text);
  exception_text = strdup(text ? text : "unknown");
  if (!kept_exception) kept_exception = static_cast<jthrowable>(env->NewGlobalRef(e));
  env->DeleteLocalRef(s);
  env->DeleteLocalRef(e);
}

// Runs taviException(Text) with the text of the exception taken last, which shows it and
// raises error class 201. Returns 0, the failure of the predicate that met it.
static int report_exception() {
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (report_frame && here < report_frame) return 0;
  report_frame = here;
  ++_Pmghold;  // goal and text are held in C variables while they are made
  CELL *goal = Pfunctorn(Patom("taviException"), 1);
  CELL text = _Pukstols(exception_text ? exception_text : "unknown");
  _Ppunify(PargOfCompound(goal, 0), &text);
  --_Pmghold;
  PcallF(goal);
  report_frame = 0;
  return 0;
}

static int callJavaException(JNIEnv *env) {
  if (env->ExceptionCheck()) {
    take_exception(env);
  } else {
    free(exception_text);
    exception_text = nullptr;
  }
  return report_exception();
}

// The class of that name, else of that name in the package java/lang; else null with a
// ClassNotFoundException pending.
static jclass findClass(JNIEnv *env, const char *name) {
  jclass c = env->FindClass(name);
  if (c) return c;
  env->ExceptionClear();
  size_t room = strlen(name) + 32;
  char *path = static_cast<char *>(malloc(room));
  if (path) {
    snprintf(path, room, "java/lang/%s", name);
    c = env->FindClass(path);
    free(path);
    if (c) return c;
    env->ExceptionClear();
  }
  throw_new(env, "java/lang/ClassNotFoundException", name);
  return nullptr;
}

// ---- Prolog calls Java ----

// Each function below first does what may raise a Prolog error (a bad target, a bad
// reference), then calls Java inside a local frame of its own, so that no local reference
// outlives the call, and reports a Java exception only once the frame is popped: the
// report raises an error, which leaves the function without returning.

// A target's class name, copied out of the engine's work buffer that the next text
// conversion reuses; null for an address term.
static char *target_class = nullptr;

static bool read_target(CELL *t, jobject *object) {
  *object = nullptr;
  if (PisAddr(t)) {
    *object = addr2ref(t, true);
    return true;
  }
  char *name = PascOfAtom(t);
  if (!name) return _Pbuerrarg(), false;
  free(target_class);
  target_class = strdup(name);
  return true;
}

// Pops the call's local frame; then the noted bad reference, or the report of the Java
// exception taken, or success.
static int end_call(JNIEnv *env, bool exception) {
  env->PopLocalFrame(nullptr);
  if (exception) return report_exception();
  raise_bad_reference();
  return 1;
}

static bool met_exception(JNIEnv *env) {
  if (!env->ExceptionCheck()) return false;
  take_exception(env);
  return true;
}

static constexpr jint CALL_FRAME = 16;

int javaMethod(CELL *target, CELL *method, CELL *result) {
  JNIEnv *env = Env;
  CELL *m = deref(method);
  if (!is_atom(*m) && !PisCompound(m)) return _Pbuerrarg();
  CELL *t = deref(target);
  jobject object;
  if (!read_target(t, &object)) return 0;
  bool by_object = PisAddr(t);
  if (env->ExceptionCheck() || env->PushLocalFrame(CALL_FRAME) < 0) return callJavaException(env);
  jstring name = string_of(env, PascOfFunc(m));
  jobjectArray args = name ? prolog2javaArray(env, m) : nullptr;
  jobject r = nullptr;
  if (bad_reference || env->ExceptionCheck()) return end_call(env, met_exception(env));
  if (by_object) {
    r = env->CallStaticObjectMethod(class_Orv, instance_Orv, object, name, args);
  } else if (jclass c = findClass(env, target_class)) {
    r = env->CallStaticObjectMethod(class_Orv, static_Orv, c, name, args);
  }
  if (!env->ExceptionCheck() && r) java2prolog_held(env, r, result);
  return end_call(env, met_exception(env));
}

int javaGetField(CELL *target, char *name, CELL *value) {
  JNIEnv *env = Env;
  CELL *t = deref(target);
  jobject object;
  if (!read_target(t, &object)) return 0;
  bool by_object = PisAddr(t);
  if (env->ExceptionCheck() || env->PushLocalFrame(CALL_FRAME) < 0) return callJavaException(env);
  jstring field = string_of(env, name);
  if (!field) return end_call(env, met_exception(env));
  jobject r = nullptr;
  if (by_object) {
    r = env->CallStaticObjectMethod(class_Orv, get_Orv, nullptr, object, field);
  } else if (jclass c = findClass(env, target_class)) {
    r = env->CallStaticObjectMethod(class_Orv, get_Orv, c, nullptr, field);
  }
  if (!env->ExceptionCheck() && r) java2prolog_held(env, r, value);
  return end_call(env, met_exception(env));
}

int javaSetField(CELL *target, char *name, CELL *value) {
  JNIEnv *env = Env;
  CELL *t = deref(target);
  jobject object;
  if (!read_target(t, &object)) return 0;
  bool by_object = PisAddr(t);
  if (env->ExceptionCheck() || env->PushLocalFrame(CALL_FRAME) < 0) return callJavaException(env);
  jstring field = string_of(env, name);
  jobject v = field ? prolog2java_held(env, value) : nullptr;
  if (bad_reference || env->ExceptionCheck()) return end_call(env, met_exception(env));
  if (by_object) {
    env->CallStaticVoidMethod(class_Orv, set_Orv, nullptr, object, field, v);
  } else if (jclass c = findClass(env, target_class)) {
    env->CallStaticVoidMethod(class_Orv, set_Orv, c, nullptr, field, v);
  }
  return end_call(env, met_exception(env));
}

int javaConstructor(CELL *class_term, CELL *ref) {
  JNIEnv *env = Env;
  CELL *c = deref(class_term);
  if (!is_atom(*c) && !PisCompound(c)) return _Pbuerrarg();
  free(target_class);
  target_class = strdup(PascOfFunc(c));
  if (env->ExceptionCheck() || env->PushLocalFrame(CALL_FRAME) < 0) return callJavaException(env);
  jobjectArray args = prolog2javaArray(env, c);
  if (bad_reference || env->ExceptionCheck()) return end_call(env, met_exception(env));
  jobject made = nullptr;
  if (jclass cls = findClass(env, target_class))
    made = env->CallStaticObjectMethod(class_Orv, new_Orv, cls, args);
  void *global = !env->ExceptionCheck() && made ? new_ref(env, made) : nullptr;
  if (!end_call(env, met_exception(env)) || !global) return 0;
  if (_Pbuaddr(ref, global)) return 1;
  live_refs.erase(static_cast<jobject>(global));
  env->DeleteGlobalRef(static_cast<jobject>(global));
  return 0;
}

int javaDeleteRef(CELL *ref) {
  CELL *r = deref(ref);
  if (*r == T_VAR) return 1;
  jobject object = static_cast<jobject>(_Pbuevala(r));
  if (!live_refs.erase(object)) return _Pbuerrarg();
  Env->DeleteGlobalRef(object);
  return 1;
}

// ---- runs for Java ----

// exec or call is running the engine. Orv.interrupt reads it from another thread, under
// the lock, so that an interrupt reaches the run it was meant for and never the next one.
static bool running = false;
static bool interrupted = false;  // an interrupt asked the current run to abort
static std::mutex run_lock;

// Refuses a call before a successful start, from another thread than the one that
// started the engine, or while the engine is running (Prolog calling Java).
static bool enter(JNIEnv *env) {
  const char *refusal = !usable        ? "the engine is not started"
                        : env != Env   ? "the engine runs on the thread that started it"
                        : running      ? "the engine is running: Prolog is calling Java"
                                       : nullptr;
  if (refusal) {
    throw_new(env, "java/lang/IllegalStateException", refusal);
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(run_lock);
    running = true;
  }
  report_frame = 0;
  return true;
}

// Empties the stacks and hands the kept Java exception to the caller, unless another is
// pending already.
static void leave(JNIEnv *env) {
  empty_stacks();
  {
    std::lock_guard<std::mutex> hold(run_lock);
    running = false;
    if (interrupted && P.pending == PENDING_ABORT) P.pending = PENDING_NONE;
    interrupted = false;
  }
  if (kept_exception) {
    if (!env->ExceptionCheck()) env->Throw(kept_exception);
    env->DeleteGlobalRef(kept_exception);
    kept_exception = nullptr;
  }
}

// Runs build outside any step loop under an abort guard of its own. There is no loop to
// report an error in, so the engine turns one into an abort; the front-end cell is
// cleared meanwhile, so that the abort jumps here at once instead of waiting for a step.
// False after such a jump.
template <typename Build>
static bool guarded(Build build) {
  jmp_buf outer;
  memcpy(outer, P.abortjb, sizeof outer);
  int was_guarded = _Pguarded;
  CELL front_end = _Pmem[MEM_FRONTEND];
  _Pmem[MEM_FRONTEND] = 0;
  volatile bool ok = false;
  if (setjmp(P.abortjb) != JUMP_ABORT) {
    _Pguarded = 1;
    ok = build();
  }
  memcpy(P.abortjb, outer, sizeof outer);
  _Pguarded = was_guarded;
  _Pmem[MEM_FRONTEND] = front_end;
  return ok;
}

static CELL *compound(const char *name, int n) {
  return Pfunctorn(Patom(name), n);
}

// The goal ((call(Goal), Flag = 1) ; Flag = 0) in a local cell, where it stays reachable
// while it runs; it fails only after an error that its report did not turn into
// success, or an abort.
static CELL *root_slot(CELL *goal) {
  CELL *call = compound("call", 1);
  _Ppunify(PargOfCompound(call, 0), goal);
  CELL *success = compound("=", 2);
  _Pbuint(PargOfCompound(success, 1), 1);
  CELL *failure = compound("=", 2);
  _Ppunify(PargOfCompound(failure, 0), PargOfCompound(success, 0));
  _Pbuint(PargOfCompound(failure, 1), 0);
  CELL *both = compound(",", 2);
  _Ppunify(PargOfCompound(both, 0), call);
  _Ppunify(PargOfCompound(both, 1), success);
  CELL *either = compound(";", 2);
  _Ppunify(PargOfCompound(either, 0), both);
  _Ppunify(PargOfCompound(either, 1), failure);
  CELL *slot = --P.lstack;
  *slot = ref_to(either);
  return slot;
}

static CELL *arg_of(CELL *t, int i) { return deref(PargOfCompound(deref(t), i)); }

// The goal and the flag of a root slot.
static CELL *goal_in(CELL *slot) { return arg_of(arg_of(arg_of(slot, 0), 0), 0); }
static CELL *flag_in(CELL *slot) { return arg_of(arg_of(arg_of(slot, 0), 1), 0); }

// Runs the goal of a root slot once, in a step loop of its own: true when it succeeded or
// failed, false after an error or an abort.
static bool ran(CELL *slot) {
  P.errclass = 0;
  if (!PcallF(slot)) return false;
  return *flag_in(slot) == make_int(1) || P.errclass == 0;
}

extern "C" {

JNIEXPORT jboolean JNICALL Java_tormel_orv_Orv_exec(JNIEnv *env, jclass, jstring goal) {
  if (!enter(env)) return JNI_FALSE;
  if (!goal) throw_new(env, "java/lang/NullPointerException", "goal");
  const char *text = goal ? bytes_of(env, goal) : nullptr;
  empty_stacks();
  bool ok = text && Pexecute(text);
  leave(env);
  return ok ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_tormel_orv_Orv_call(JNIEnv *env, jobject self, jstring name,
                                                    jobjectArray args) {
  if (!enter(env)) return JNI_FALSE;
  env->CallVoidMethod(self, clear_Orv);
  if (!name && !env->ExceptionCheck()) throw_new(env, "java/lang/NullPointerException", "name");
  const char *text = name && !env->ExceptionCheck() ? bytes_of(env, name) : nullptr;
  if (!text) {
    leave(env);
    return JNI_FALSE;
  }
  jsize n = args ? env->GetArrayLength(args) : 0;
  CELL *slot = nullptr;
  bool ok = guarded([&] {
    empty_stacks();
    CELL *goal = Pfunctorn(Patom(text), n);
    for (jsize i = 0; i < n && !env->ExceptionCheck(); ++i) {
      jobject element = env->GetObjectArrayElement(args, i);
      java2prolog(env, element, PargOfCompound(goal, int(i)));
      env->DeleteLocalRef(element);
    }
    slot = root_slot(goal);
    return !env->ExceptionCheck();
  });
  ok = ok && ran(slot);
  // The goal is found again through its slot: the run may have moved it.
  ok = ok && guarded([&] {
    CELL *goal = goal_in(slot);
    for (jsize i = 0; i < n; ++i) {
      jobject element = env->GetObjectArrayElement(args, i);
      if (!element) {
        jobject v = prolog2java(env, PargOfCompound(goal, int(i)));
        if (bad_reference) {
          bad_reference = false;
          throw_new(env, "java/lang/IllegalStateException", "a deleted Java reference");
        }
        if (!env->ExceptionCheck()) env->CallVoidMethod(self, result_Orv, jint(i), v);
        env->DeleteLocalRef(v);
      }
      env->DeleteLocalRef(element);
      if (env->ExceptionCheck()) return false;
    }
    return true;
  });
  leave(env);
  return ok ? JNI_TRUE : JNI_FALSE;
}

// The abort is served at the run's next predicate entry or clause retry: under the
// development environment (system cell 27 holds an atom) as throw(abort), which its
// query catches; otherwise the run ends and returns false.
JNIEXPORT void JNICALL Java_tormel_orv_Orv_interrupt(JNIEnv *, jclass) {
  std::lock_guard<std::mutex> hold(run_lock);
  if (!running) return;
  interrupted = true;
  __atomic_store_n(&P.pending, intptr_t(PENDING_ABORT), __ATOMIC_SEQ_CST);
}

// ---- start-up ----

// "tavi" and at most this many words of the host's.
static constexpr jsize MAX_WORDS = 11;

// The engine ends the process (halt/1, an option or boot error, an abort without a
// toplevel) through Runtime.halt: the JVM then stops its own threads first. An exit(3)
// beside them lets the JVM's watcher thread run on while the process's destructors
// run, and under -Xcheck:jni it reports its signal handlers as replaced. When halt
// cannot be called, the engine's exit(3) follows.
static JavaVM *jvm = nullptr;

static void halt_through_jvm(int status) {
  JNIEnv *env = nullptr;
  if (jvm->GetEnv(reinterpret_cast<void **>(&env), JNI_VERSION_1_8) != JNI_OK) return;
  env->ExceptionClear();
  jclass runtime = env->FindClass("java/lang/Runtime");
  if (env->ExceptionCheck()) return;
  jmethodID get = env->GetStaticMethodID(runtime, "getRuntime", "()Ljava/lang/Runtime;");
  if (env->ExceptionCheck()) return;
  jmethodID halt = env->GetMethodID(runtime, "halt", "(I)V");
  if (env->ExceptionCheck()) return;
  jobject self = env->CallStaticObjectMethod(runtime, get);
  if (env->ExceptionCheck()) return;
  env->CallVoidMethod(self, halt, jint(status));
}

JNIEXPORT void JNICALL Java_tormel_orv_Orv_startOrv(JNIEnv *env, jclass, jobjectArray args,
                                                    jobjectArray proto) {
  if (started) return;
  jsize n = args ? env->GetArrayLength(args) : 0;
  if (!proto) return throw_new(env, "java/lang/NullPointerException", "proto");
  if (n > MAX_WORDS)
    return throw_new(env, "java/lang/IllegalArgumentException", "more than 11 words");
  started = 1;
  if (!initialize(env, proto)) return;
  reopen_global();
  // The vector and its words live as long as the process: $argv/2 reads them.
  static char *words[MAX_WORDS + 2];
  words[0] = strdup("tavi");
  jstring strings[MAX_WORDS];
  for (jsize i = 0; i < n; ++i) {
    strings[i] = static_cast<jstring>(env->GetObjectArrayElement(args, i));
    const char *chars = strings[i] ? env->GetStringUTFChars(strings[i], nullptr) : nullptr;
    words[i + 1] = strdup(chars ? chars : "");
    if (chars) env->ReleaseStringUTFChars(strings[i], chars);
  }
  // Texts cross in the multi-byte code the options choose, and so do the program's own
  // words, the words after "==".
  bool sjis = false;
  jsize program = n;
  for (jsize i = 1; i <= n; i += 2) {
    if (!strcmp(words[i], "==")) {
      program = i;
      break;
    }
    if (i + 1 <= n && !strcmp(words[i], "-code")) sjis = !strcmp(words[i + 1], "sjis");
  }
  jstring charset = env->NewStringUTF(sjis ? "SJIS" : "EUCJIS");
  encoding = static_cast<jstring>(env->NewGlobalRef(charset));
  env->DeleteLocalRef(charset);
  for (jsize i = program; i < n; ++i) {
    const char *bytes = strings[i] ? bytes_of(env, strings[i]) : nullptr;
    if (env->ExceptionCheck()) return;
    if (bytes) {
      free(words[i + 1]);
      words[i + 1] = strdup(bytes);
    }
  }
  for (jsize i = n; i-- > 0;) env->DeleteLocalRef(strings[i]);
  _Pinjvm = 1;  // the JVM keeps its signal handlers
  if (env->GetJavaVM(&jvm) == JNI_OK) _Ppexit_hook = halt_through_jvm;
  PinitP(int(n + 1), words);
  PexecP("true");
  jni_interface();
  orv_sup();
  _orv();
  Pexecute("'$init_protected_module'");
  empty_stacks();
  usable = true;
}

}  // extern "C"
