#pragma once

// A JNI-like facility for calling static methods of "Java" classes. On the desktop the classes are
// C++ handlers registered in JavaRegistry; the calling side looks and behaves like JNI: method
// lookup by class path, name and signature, local references, variable arguments decoded by the
// signature, natives registered per class.

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using jint = int32_t;
using jlong = int64_t;
using jboolean = uint8_t;
using jbyte = int8_t;
using jchar = uint16_t;
using jshort = int16_t;
using jfloat = float;
using jdouble = double;
using jsize = jint;

class _jobject {
public:
    virtual ~_jobject() = default;
};
class _jclass : public _jobject {};
class _jstring : public _jobject {};
class _jarray : public _jobject {};
class _jintArray : public _jarray {};

using jobject = _jobject*;
using jclass = _jclass*;
using jstring = _jstring*;
using jarray = _jarray*;
using jintArray = _jintArray*;

struct _jmethodID;
using jmethodID = _jmethodID*;

inline constexpr jboolean JNI_FALSE = 0;
inline constexpr jboolean JNI_TRUE = 1;
inline constexpr jint JNI_OK = 0;
inline constexpr jint JNI_ERR = -1;

struct JNINativeMethod {
    const char* name;
    const char* signature;
    void* fnPtr;  // void (*)(JNIEnv*, jclass) for "()V"
};

// The environment of one thread. Every operation is safe on bad input: a null or stale
// reference reads as null or empty and never crashes.
class JNIEnv {
public:
    jstring NewStringUTF(const char* bytes);
    // The string's UTF-8 bytes, valid until ReleaseStringUTFChars or DeleteLocalRef.
    const char* GetStringUTFChars(jstring string, jboolean* isCopy);
    void ReleaseStringUTFChars(jstring string, const char* chars);
    jsize GetStringUTFLength(jstring string);

    jintArray NewIntArray(jsize length);
    // Out of range: a pending ArrayIndexOutOfBoundsException, nothing written.
    void SetIntArrayRegion(jintArray array, jsize start, jsize length, const jint* buffer);
    void GetIntArrayRegion(jintArray array, jsize start, jsize length, jint* buffer);
    jsize GetArrayLength(jarray array);

    jclass FindClass(const char* classPath);  // null when missing (no pending exception)
    jmethodID GetStaticMethodID(jclass clazz, const char* name, const char* signature);

    void CallStaticVoidMethod(jclass clazz, jmethodID method, ...);
    jboolean CallStaticBooleanMethod(jclass clazz, jmethodID method, ...);
    jint CallStaticIntMethod(jclass clazz, jmethodID method, ...);
    jlong CallStaticLongMethod(jclass clazz, jmethodID method, ...);
    jobject CallStaticObjectMethod(jclass clazz, jmethodID method, ...);

    void DeleteLocalRef(jobject ref);

    // 0 on success; negative when the class is unknown or an entry is malformed.
    jint RegisterNatives(jclass clazz, const JNINativeMethod* methods, jint count);

    jboolean ExceptionCheck();
    void ExceptionClear();
    void ExceptionDescribe();

    // For the facility itself.
    void raiseException(const std::string& className);
    const std::string& pendingException() const { return pending_; }

private:
    std::string pending_;
};

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    // The calling thread's environment (any thread).
    static JNIEnv* getEnv();
    // Looks the static method up. False when the class or the method is missing; no exception
    // is left pending then. On success the caller owns info.classID (DeleteLocalRef).
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                    const char* methodName, const char* signature);
};

// A decoded argument or result of a static method.
struct JavaValue {
    enum class Kind { Void, Null, Boolean, Int, Long, Float, Double, String, IntArray };
    Kind kind = Kind::Void;
    int64_t integer = 0;  // Boolean, Int, Long
    double real = 0;      // Float, Double
    std::string text;
    std::vector<int32_t> ints;

    static JavaValue none() { return {}; }
    static JavaValue null() { return make(Kind::Null); }
    static JavaValue boolean(bool v) {
        auto j = make(Kind::Boolean);
        j.integer = v;
        return j;
    }
    static JavaValue int32(int32_t v) {
        auto j = make(Kind::Int);
        j.integer = v;
        return j;
    }
    static JavaValue int64(int64_t v) {
        auto j = make(Kind::Long);
        j.integer = v;
        return j;
    }
    static JavaValue float32(double v) {
        auto j = make(Kind::Float);
        j.real = v;
        return j;
    }
    static JavaValue float64(double v) {
        auto j = make(Kind::Double);
        j.real = v;
        return j;
    }
    static JavaValue string(std::string v) {
        auto j = make(Kind::String);
        j.text = std::move(v);
        return j;
    }
    static JavaValue intArray(std::vector<int32_t> v) {
        auto j = make(Kind::IntArray);
        j.ints = std::move(v);
        return j;
    }

    bool asBool() const { return integer != 0; }
    int32_t asInt() const { return static_cast<int32_t>(integer); }
    int64_t asLong() const { return integer; }
    // How the value reads in a call log: 5, true, 1.5, "text", [1,2], null.
    std::string describe() const;

private:
    static JavaValue make(Kind k) {
        JavaValue j;
        j.kind = k;
        return j;
    }
};

using JavaStaticHandler = std::function<JavaValue(const std::vector<JavaValue>& args)>;
using JavaNativeFunction = void (*)(JNIEnv*, jclass);

// The desktop's "Java" classes: static methods backed by C++ handlers, and the natives that the
// library registered on each class. Thread-safe; handlers run without the registry's lock.
class JavaRegistry {
public:
    static JavaRegistry& instance();

    void defineClass(const std::string& classPath);
    void registerStaticMethod(const std::string& classPath, const std::string& name,
                              const std::string& signature, JavaStaticHandler handler);
    void removeStaticMethod(const std::string& classPath, const std::string& name,
                            const std::string& signature);
    bool hasClass(const std::string& classPath) const;
    bool hasStaticMethod(const std::string& classPath, const std::string& name,
                         const std::string& signature) const;
    // Test switches: the class or one method looks missing while set.
    void setClassMissing(const std::string& classPath, bool missing);
    void setMethodMissing(const std::string& classPath, const std::string& name, bool missing);
    // The next calls of the method leave a Java exception pending, while set.
    void setMethodThrows(const std::string& classPath, const std::string& name, bool throws);

    struct NativeRegistration {
        std::string name;
        std::string signature;
        JavaNativeFunction function;
    };
    // The natives currently registered on the class, and how many RegisterNatives calls it got.
    std::vector<NativeRegistration> natives(const std::string& classPath) const;
    int registrationCount(const std::string& classPath) const;
    // Calls a registered native on the calling thread, as the Java side would. False when none
    // is registered under that name.
    bool invokeNative(const std::string& classPath, const std::string& name);

    // Local references alive now (a leak check for callers).
    size_t liveLocalRefs() const;

    // Forgets every class, method and native.
    void clear();

    // Internal: the registry's side of JNIEnv.
    struct Method;
    struct Class;
    Method* findMethod(const std::string& classPath, const std::string& name,
                       const std::string& signature);
    jclass newClassRef(const std::string& classPath);
    JavaValue call(JNIEnv* env, jmethodID method, char expectedReturn, va_list args);
    jint registerNatives(jclass clazz, const JNINativeMethod* methods, jint count);
    jstring newString(std::string text);
    jintArray newIntArray(jsize length);
    bool isLive(jobject ref) const;
    void deleteRef(jobject ref);

private:
    JavaRegistry();
    ~JavaRegistry();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
