/*
 * Emulates the part of JNI the engine uses, with C++ handlers in place of static Java methods. A
 * lookup goes from JniHelper::getStaticMethodInfo() through FindClass and GetStaticMethodID to a
 * method id; a CallStatic function then passes that id to JavaRegistry::call(), which decodes the
 * arguments by signature and runs the handler. The registry also tracks the object references it
 * hands out. Classes and references have separate mutexes, and no method takes one while holding
 * the other. Each thread has its own JNIEnv with its own pending exception.
 */
#include "engine/jni.h"

#include <deque>
#include <map>
#include <mutex>
#include <unordered_set>

#include "engine/log.h"

namespace engine {
namespace {

constexpr const char* kTag = "JNI";

// These concrete types let a dynamic_cast tell what a live reference holds, so a class passed
// where a string is expected gives a null cast and is not misread.
struct StringObject : _jstring {
    std::string text;
};
struct IntArrayObject : _jintArray {
    std::vector<jint> values;
};
struct ClassObject : _jclass {
    std::string path;
};

// Splits "(Ljava/lang/String;I[I)Z" into parameter type codes and the return code.
bool parseSignature(const std::string& sig, std::vector<std::string>& params, std::string& ret) {
    params.clear();
    if (sig.empty() || sig[0] != '(') return false;
    size_t i = 1;
    // Reads one type at i and moves i past it. Array brackets stay in the code: in "(I[J)V" the
    // reads give "I", then "[J" from index 2 up to 4, then "V" as the return type.
    auto readType = [&](std::string& out) -> bool {
        size_t start = i;
        while (i < sig.size() && sig[i] == '[') ++i;
        if (i >= sig.size()) return false;
        char c = sig[i];
        if (c == 'L') {
            size_t semi = sig.find(';', i);
            if (semi == std::string::npos) return false;
            i = semi + 1;
        } else if (std::string("ZBCSIJFDV").find(c) != std::string::npos) {
            ++i;
        } else {
            return false;
        }
        out = sig.substr(start, i - start);
        return true;
    };
    while (i < sig.size() && sig[i] != ')') {
        std::string t;
        // A plain V is accepted as the return type but not as a parameter.
        if (!readType(t) || t == "V") return false;
        params.push_back(t);
    }
    if (i >= sig.size()) return false;
    ++i;
    if (!readType(ret)) return false;
    // Characters left over after the return type make the signature invalid.
    return i == sig.size();
}

}  // namespace

// Strings are quoted but not escaped. %g keeps six significant digits, so 1234567.0 prints as
// 1.23457e+06.
std::string JavaValue::describe() const {
    switch (kind) {
        case Kind::Void:
            return "void";
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return integer ? "true" : "false";
        case Kind::Int:
        case Kind::Long:
            return std::to_string(integer);
        case Kind::Float:
        case Kind::Double: {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%g", real);
            return buffer;
        }
        case Kind::String:
            return "\"" + text + "\"";
        case Kind::IntArray: {
            std::string out = "[";
            for (size_t k = 0; k < ints.size(); ++k)
                out += (k ? "," : "") + std::to_string(ints[k]);
            return out + "]";
        }
    }
    // Reached by a kind that has no case above.
    return "?";
}

struct JavaRegistry::Method {
    std::string classPath, name, signature;
    std::vector<std::string> params;
    std::string ret;
    JavaStaticHandler handler;
    // Set when the method is replaced or removed. The object stays allocated, so call() can still
    // read this flag through an old id and refuse it.
    bool removed = false;
};

// The flags hide methods or make them throw without unregistering them, so clearing a flag brings
// back the earlier behaviour. missingNames and throwingNames are keyed by bare name and so cover
// all overloads.
struct JavaRegistry::Class {
    bool missing = false;
    std::map<std::string, Method*> methods;  // name + signature
    std::map<std::string, bool> missingNames;
    std::map<std::string, bool> throwingNames;
    std::vector<NativeRegistration> natives;
    // Counts successful registerNatives() calls, not functions.
    int registrations = 0;
};

struct JavaRegistry::State {
    mutable std::mutex mutex;
    std::map<std::string, Class> classes;
    std::deque<std::unique_ptr<Method>> methods;  // never freed before clear(): ids stay valid
    std::unordered_set<const Method*> validMethods;
    mutable std::mutex refsMutex;
    // Owns its objects in effect: each lives until deleteRef() erases it here and frees it.
    std::unordered_set<_jobject*> refs;
};

JavaRegistry& JavaRegistry::instance() {
    static JavaRegistry* registry = new JavaRegistry();  // lives past static destruction
    return *registry;
}

JavaRegistry::JavaRegistry() : state_(std::make_unique<State>()) {}
JavaRegistry::~JavaRegistry() = default;

void JavaRegistry::defineClass(const std::string& classPath) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // operator[] creates the entry when it is absent and leaves an existing class as it is.
    state_->classes[classPath];
}

// A signature that does not parse is logged and nothing is registered. Registering the same name
// and signature again replaces the method, and calls through the earlier id then raise
// NoSuchMethodError.
void JavaRegistry::registerStaticMethod(const std::string& classPath, const std::string& name,
                                        const std::string& signature, JavaStaticHandler handler) {
    auto method = std::make_unique<Method>();
    method->classPath = classPath;
    method->name = name;
    method->signature = signature;
    method->handler = std::move(handler);
    if (!parseSignature(signature, method->params, method->ret)) {
        platformLog(LogLevel::Error, kTag, "Bad signature %s for %s.%s", signature.c_str(),
                    classPath.c_str(), name.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(state_->mutex);
    Class& cls = state_->classes[classPath];
    // "add" with "(II)I" is keyed as "add(II)I", so overloads have separate slots.
    auto& slot = cls.methods[name + signature];
    if (slot) slot->removed = true;
    // The raw pointer stays good after the move into the deque below, because only the unique_ptr
    // moves and not the Method.
    slot = method.get();
    state_->validMethods.insert(method.get());
    state_->methods.push_back(std::move(method));
}

// Unlinks the method but leaves the object in the deque, so a caller with a cached id gets
// NoSuchMethodError and not a dangling pointer.
void JavaRegistry::removeStaticMethod(const std::string& classPath, const std::string& name,
                                      const std::string& signature) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->classes.find(classPath);
    if (it == state_->classes.end()) return;
    auto m = it->second.methods.find(name + signature);
    if (m == it->second.methods.end()) return;
    m->second->removed = true;
    it->second.methods.erase(m);
}

bool JavaRegistry::hasClass(const std::string& classPath) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->classes.find(classPath);
    return it != state_->classes.end() && !it->second.missing;
}

// Applies the same tests as findMethod(), so true means that a lookup at that moment would find
// the method.
bool JavaRegistry::hasStaticMethod(const std::string& classPath, const std::string& name,
                                   const std::string& signature) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->classes.find(classPath);
    if (it == state_->classes.end() || it->second.missing) return false;
    if (it->second.missingNames.count(name) && it->second.missingNames.at(name)) return false;
    return it->second.methods.count(name + signature) > 0;
}

// Affects lookups, not ids already obtained, since call() does not read this flag. Here and in the
// two setters below, naming an unknown class creates it.
void JavaRegistry::setClassMissing(const std::string& classPath, bool missing) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->classes[classPath].missing = missing;
}

void JavaRegistry::setMethodMissing(const std::string& classPath, const std::string& name,
                                    bool missing) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->classes[classPath].missingNames[name] = missing;
}

void JavaRegistry::setMethodThrows(const std::string& classPath, const std::string& name,
                                   bool throws) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->classes[classPath].throwingNames[name] = throws;
}

// The pointer returned here becomes the jmethodID. Null covers an unknown or hidden class, a
// hidden name and an unregistered signature alike.
JavaRegistry::Method* JavaRegistry::findMethod(const std::string& classPath,
                                               const std::string& name,
                                               const std::string& signature) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->classes.find(classPath);
    if (it == state_->classes.end() || it->second.missing) return nullptr;
    auto missing = it->second.missingNames.find(name);
    if (missing != it->second.missingNames.end() && missing->second) return nullptr;
    auto m = it->second.methods.find(name + signature);
    return m == it->second.methods.end() ? nullptr : m->second;
}

// Returns a copy, so the caller can walk it without the lock.
std::vector<JavaRegistry::NativeRegistration> JavaRegistry::natives(
    const std::string& classPath) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->classes.find(classPath);
    return it == state_->classes.end() ? std::vector<NativeRegistration>{} : it->second.natives;
}

int JavaRegistry::registrationCount(const std::string& classPath) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->classes.find(classPath);
    return it == state_->classes.end() ? 0 : it->second.registrations;
}

// Plays the part of Java calling a native function: it runs the one registered under this name
// with the signature "()V", and returns false when there is none.
bool JavaRegistry::invokeNative(const std::string& classPath, const std::string& name) {
    JavaNativeFunction fn = nullptr;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        auto it = state_->classes.find(classPath);
        if (it == state_->classes.end()) return false;
        for (const auto& n : it->second.natives)
            if (n.name == name && n.signature == "()V") fn = n.function;
    }
    // The lock is released by now. The mutex is not recursive, so native code that comes back into
    // the registry would otherwise deadlock.
    if (!fn) return false;
    JNIEnv* env = JniHelper::getEnv();
    jclass cls = newClassRef(classPath);
    fn(env, cls);
    deleteRef(cls);
    return true;
}

// Counts references created and not yet deleted; a number that grows with repeated calls points to
// a missing DeleteLocalRef.
size_t JavaRegistry::liveLocalRefs() const {
    std::lock_guard<std::mutex> lock(state_->refsMutex);
    return state_->refs.size();
}

// Frees the methods, so ids handed out before must not be used again. Live references are left
// alone and still need deleteRef().
void JavaRegistry::clear() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->classes.clear();
    state_->validMethods.clear();
    state_->methods.clear();
}

jclass JavaRegistry::newClassRef(const std::string& classPath) {
    auto* cls = new ClassObject();
    cls->path = classPath;
    std::lock_guard<std::mutex> lock(state_->refsMutex);
    state_->refs.insert(cls);
    return cls;
}

jstring JavaRegistry::newString(std::string text) {
    auto* s = new StringObject();
    s->text = std::move(text);
    std::lock_guard<std::mutex> lock(state_->refsMutex);
    state_->refs.insert(s);
    return s;
}

// length must not be negative, as the cast would turn -1 into a huge size; JNIEnv::NewIntArray
// checks this first.
jintArray JavaRegistry::newIntArray(jsize length) {
    auto* a = new IntArrayObject();
    a->values.assign(static_cast<size_t>(length), 0);
    std::lock_guard<std::mutex> lock(state_->refsMutex);
    state_->refs.insert(a);
    return a;
}

// Compares the pointer value and does not read through it, so it can be asked about a reference
// that was already deleted.
bool JavaRegistry::isLive(jobject ref) const {
    if (!ref) return false;
    std::lock_guard<std::mutex> lock(state_->refsMutex);
    return state_->refs.count(ref) > 0;
}

// Erasing under the lock settles which caller frees the object, so two threads deleting the same
// reference free it once.
void JavaRegistry::deleteRef(jobject ref) {
    if (!ref) return;
    {
        std::lock_guard<std::mutex> lock(state_->refsMutex);
        if (!state_->refs.erase(ref)) return;  // stale or foreign: ignored
    }
    delete ref;
}

// Copies the handler and parameter types under the lock, then decodes and runs without it, so a
// handler may itself use the registry.
JavaValue JavaRegistry::call(JNIEnv* env, jmethodID id, char expectedReturn, va_list args) {
    auto* method = reinterpret_cast<Method*>(id);
    JavaStaticHandler handler;
    std::vector<std::string> params;
    bool throws = false;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // The order of these tests matters: the pointer is read only after validMethods has
        // confirmed it.
        if (!method || !state_->validMethods.count(method) || method->removed) {
            env->raiseException("java/lang/NoSuchMethodError");
            return JavaValue::none();
        }
        handler = method->handler;
        params = method->params;
        auto& cls = state_->classes[method->classPath];
        auto t = cls.throwingNames.find(method->name);
        throws = t != cls.throwingNames.end() && t->second;
        // A mismatch only warns: an "()I" method called through CallStaticBooleanMethod still
        // runs. Arrays are objects, so 'L' accepts a '[' return as well.
        if (method->ret[0] != expectedReturn &&
            !(expectedReturn == 'L' && (method->ret[0] == '[' || method->ret[0] == 'L')))
            platformLog(LogLevel::Warn, kTag, "%s.%s%s called as returning '%c'",
                        method->classPath.c_str(), method->name.c_str(), method->signature.c_str(),
                        expectedReturn);
    }
    std::vector<JavaValue> decoded;
    decoded.reserve(params.size());
    for (const auto& p : params) {
        // C varargs promote bool, byte, char and short to int, and float to double, so those are
        // the types to read. Every argument must be read in order, even one that decodes to null,
        // or the later ones would come out wrong.
        switch (p[0]) {
            case 'Z':
                decoded.push_back(JavaValue::boolean(va_arg(args, int) != 0));
                break;
            case 'B':
            case 'C':
            case 'S':
            case 'I':
                decoded.push_back(JavaValue::int32(va_arg(args, int)));
                break;
            case 'J':
                decoded.push_back(JavaValue::int64(va_arg(args, jlong)));
                break;
            case 'F':
                decoded.push_back(JavaValue::float32(va_arg(args, double)));
                break;
            case 'D':
                decoded.push_back(JavaValue::float64(va_arg(args, double)));
                break;
            // Object and array codes end up here. A null or deleted reference decodes as null, and
            // so does a class reference.
            default: {
                jobject obj = va_arg(args, jobject);
                if (!isLive(obj)) {
                    decoded.push_back(JavaValue::null());
                } else if (auto* s = dynamic_cast<StringObject*>(obj)) {
                    decoded.push_back(JavaValue::string(s->text));
                } else if (auto* a = dynamic_cast<IntArrayObject*>(obj)) {
                    decoded.push_back(JavaValue::intArray(a->values));
                } else {
                    decoded.push_back(JavaValue::null());
                }
            }
        }
    }
    JavaValue result = handler ? handler(decoded) : JavaValue::none();
    // The exception comes after the handler has run, so the handler's side effects happen and its
    // result is still returned.
    if (throws) env->raiseException("java/lang/RuntimeException");
    return result;
}

// All or nothing: the entries are checked before the first one is stored, so if the third of three
// has no fnPtr, none is added. A repeated name and signature replaces the earlier function. A
// count of 0 succeeds and still raises the registration counter.
jint JavaRegistry::registerNatives(jclass clazz, const JNINativeMethod* methods, jint count) {
    // The liveness check takes refsMutex, so it is done before the class mutex is locked to keep
    // the two from nesting.
    auto* cls = isLive(clazz) ? dynamic_cast<ClassObject*>(clazz) : nullptr;
    if (!cls || (count > 0 && !methods) || count < 0) return JNI_ERR;
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->classes.find(cls->path);
    if (it == state_->classes.end() || it->second.missing) return JNI_ERR;
    for (jint k = 0; k < count; ++k)
        if (!methods[k].name || !methods[k].signature || !methods[k].fnPtr) return JNI_ERR;
    Class& target = it->second;
    for (jint k = 0; k < count; ++k) {
        NativeRegistration entry{methods[k].name, methods[k].signature,
                                 reinterpret_cast<JavaNativeFunction>(methods[k].fnPtr)};
        bool replaced = false;
        for (auto& n : target.natives) {
            if (n.name == entry.name && n.signature == entry.signature) {
                n = entry;
                replaced = true;
            }
        }
        if (!replaced) target.natives.push_back(entry);
    }
    ++target.registrations;
    return JNI_OK;
}

// --- JNIEnv ---

namespace {
JavaRegistry& registry() { return JavaRegistry::instance(); }
}  // namespace

jstring JNIEnv::NewStringUTF(const char* bytes) {
    if (!bytes) return nullptr;
    return registry().newString(bytes);
}

// The result points into the string object itself, so it is valid until the reference is deleted,
// and ReleaseStringUTFChars has nothing to free. A reference that is not a live string gives ""
// and not null.
const char* JNIEnv::GetStringUTFChars(jstring string, jboolean* isCopy) {
    if (isCopy) *isCopy = JNI_FALSE;
    auto* s = registry().isLive(string) ? dynamic_cast<StringObject*>(string) : nullptr;
    return s ? s->text.c_str() : "";
}

void JNIEnv::ReleaseStringUTFChars(jstring, const char*) {}

// The length is in bytes: a character that takes two bytes in UTF-8 counts as two.
jsize JNIEnv::GetStringUTFLength(jstring string) {
    auto* s = registry().isLive(string) ? dynamic_cast<StringObject*>(string) : nullptr;
    return s ? static_cast<jsize>(s->text.size()) : 0;
}

jintArray JNIEnv::NewIntArray(jsize length) {
    if (length < 0) {
        raiseException("java/lang/NegativeArraySizeException");
        return nullptr;
    }
    return registry().newIntArray(length);
}

void JNIEnv::SetIntArrayRegion(jintArray array, jsize start, jsize length, const jint* buffer) {
    auto* a = registry().isLive(array) ? dynamic_cast<IntArrayObject*>(array) : nullptr;
    if (!a) return;
    // Widening to size_t before the sum avoids overflow in jsize. With an array of 4, start 3 and
    // length 2 give 5 > 4 and raise, while start 4 and length 0 pass. Nothing is copied when the
    // check fails.
    if (start < 0 || length < 0 ||
        static_cast<size_t>(start) + static_cast<size_t>(length) > a->values.size() ||
        (length > 0 && !buffer)) {
        raiseException("java/lang/ArrayIndexOutOfBoundsException");
        return;
    }
    for (jsize k = 0; k < length; ++k) a->values[static_cast<size_t>(start + k)] = buffer[k];
}

// Follows the same bounds rule as SetIntArrayRegion. The buffer needs room for length values and
// is left untouched on failure.
void JNIEnv::GetIntArrayRegion(jintArray array, jsize start, jsize length, jint* buffer) {
    auto* a = registry().isLive(array) ? dynamic_cast<IntArrayObject*>(array) : nullptr;
    if (!a) return;
    if (start < 0 || length < 0 ||
        static_cast<size_t>(start) + static_cast<size_t>(length) > a->values.size() ||
        (length > 0 && !buffer)) {
        raiseException("java/lang/ArrayIndexOutOfBoundsException");
        return;
    }
    for (jsize k = 0; k < length; ++k) buffer[k] = a->values[static_cast<size_t>(start + k)];
}

// Only int arrays are recognised; another kind of reference, or a dead one, gives 0.
jsize JNIEnv::GetArrayLength(jarray array) {
    auto* a = registry().isLive(array) ? dynamic_cast<IntArrayObject*>(array) : nullptr;
    return a ? static_cast<jsize>(a->values.size()) : 0;
}

// Returns null without raising an exception. On success the caller gets a new reference and has to
// delete it.
jclass JNIEnv::FindClass(const char* classPath) {
    if (!classPath || !registry().hasClass(classPath)) return nullptr;
    return registry().newClassRef(classPath);
}

// A dead class reference, a null argument and an unknown method all raise NoSuchMethodError, so a
// caller that wants to go on must clear it.
jmethodID JNIEnv::GetStaticMethodID(jclass clazz, const char* name, const char* signature) {
    auto* cls = registry().isLive(clazz) ? dynamic_cast<ClassObject*>(clazz) : nullptr;
    JavaRegistry::Method* m = nullptr;
    if (cls && name && signature) m = registry().findMethod(cls->path, name, signature);
    if (!m) {
        raiseException("java/lang/NoSuchMethodError");
        return nullptr;
    }
    return reinterpret_cast<jmethodID>(m);
}

// The class argument is ignored here and in the other CallStatic functions, because the id already
// leads to its class. The letter passed to call() serves only to check the declared return type.
void JNIEnv::CallStaticVoidMethod(jclass, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    registry().call(this, method, 'V', args);
    va_end(args);
}

jboolean JNIEnv::CallStaticBooleanMethod(jclass, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    JavaValue r = registry().call(this, method, 'Z', args);
    va_end(args);
    return r.integer != 0 ? JNI_TRUE : JNI_FALSE;
}

jint JNIEnv::CallStaticIntMethod(jclass, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    JavaValue r = registry().call(this, method, 'I', args);
    va_end(args);
    return r.asInt();
}

jlong JNIEnv::CallStaticLongMethod(jclass, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    JavaValue r = registry().call(this, method, 'J', args);
    va_end(args);
    return r.asLong();
}

// A string or int array result becomes a new reference that the caller must delete; other kinds of
// result give null.
jobject JNIEnv::CallStaticObjectMethod(jclass, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    JavaValue r = registry().call(this, method, 'L', args);
    va_end(args);
    if (r.kind == JavaValue::Kind::String) return registry().newString(std::move(r.text));
    if (r.kind == JavaValue::Kind::IntArray) {
        jintArray a = registry().newIntArray(static_cast<jsize>(r.ints.size()));
        SetIntArrayRegion(a, 0, static_cast<jsize>(r.ints.size()), r.ints.data());
        return a;
    }
    return nullptr;
}

void JNIEnv::DeleteLocalRef(jobject ref) { registry().deleteRef(ref); }

jint JNIEnv::RegisterNatives(jclass clazz, const JNINativeMethod* methods, jint count) {
    return registry().registerNatives(clazz, methods, count);
}

// An empty pending_ stands for no exception.
jboolean JNIEnv::ExceptionCheck() { return pending_.empty() ? JNI_FALSE : JNI_TRUE; }
void JNIEnv::ExceptionClear() { pending_.clear(); }
void JNIEnv::ExceptionDescribe() {
    if (!pending_.empty())
        platformLog(LogLevel::Warn, kTag, "Pending exception: %s", pending_.c_str());
}
// The first exception is kept until it is cleared, and later ones are dropped, so the original
// cause stays visible.
void JNIEnv::raiseException(const std::string& className) {
    if (pending_.empty()) pending_ = className;
}

// One env per thread, so an exception pending on one thread is not seen by another. The pointer
// must not be used after its thread ends.
JNIEnv* JniHelper::getEnv() {
    thread_local JNIEnv env;
    return &env;
}

// Fills info only on success, and then hands over classID as a new reference that the caller has
// to delete. A missing class or method gives false and leaves no new reference behind.
bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                    const char* methodName, const char* signature) {
    JNIEnv* env = getEnv();
    jclass cls = env->FindClass(classPath);
    if (!cls) {
        platformLog(LogLevel::Debug, kTag, "Class %s not found", classPath ? classPath : "(null)");
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        // GetStaticMethodID has raised NoSuchMethodError, which would otherwise stay pending on
        // this thread and look like the failure of a later call.
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        platformLog(LogLevel::Debug, kTag, "Static method %s%s not found",
                    methodName ? methodName : "(null)", signature ? signature : "");
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

}  // namespace engine
