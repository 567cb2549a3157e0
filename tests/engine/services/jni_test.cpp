/*
 * Registers C++ lambdas in JavaRegistry as static Java methods and calls them back through
 * JniHelper and a JNIEnv. A test looks a method up into a JniMethodInfo, calls it with the class
 * and method ids found there, and then deletes the class reference the lookup handed out. The last
 * test goes the other way: a native function bound to a class is invoked from worker threads and
 * passes its work to MainThreadQueue. The registry is one shared instance, so the fixture empties
 * it around each test.
 */
#include "engine/jni.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/main_thread_queue.h"

namespace {

using engine::JavaRegistry;
using engine::JavaValue;
using engine::JniHelper;
using engine::JniMethodInfo;

constexpr const char* kClass = "org/example/Side";

class JniTest : public ::testing::Test {
protected:
    void SetUp() override { JavaRegistry::instance().clear(); }
    void TearDown() override { JavaRegistry::instance().clear(); }
};

TEST_F(JniTest, ArgumentsAreDecodedBySignature) {
    std::vector<JavaValue> seen;
    JavaRegistry::instance().registerStaticMethod(kClass, "mix", "(JDZLjava/lang/String;F)J",
                                                  [&](const std::vector<JavaValue>& args) {
                                                      seen = args;
                                                      return JavaValue::int64(args[0].asLong() * 2);
                                                  });
    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kClass, "mix", "(JDZLjava/lang/String;F)J"));
    engine::jstring s = t.env->NewStringUTF("x");
    // 2^40 + 3 does not fit in 32 bits: cut to an int it would arrive as 3 and come back as 6
    // instead of 2199023255558.
    engine::jlong big = (engine::jlong{1} << 40) + 3;
    engine::jlong r = t.env->CallStaticLongMethod(t.classID, t.methodID, big, 0.5,
                                                  static_cast<engine::jboolean>(1), s, 1.25f);
    t.env->DeleteLocalRef(s);
    t.env->DeleteLocalRef(t.classID);
    EXPECT_EQ(r, big * 2);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].asLong(), big);
    // 0.5 and 1.25 are exact in binary, so comparing for equality holds even after a float becomes
    // a double.
    EXPECT_EQ(seen[1].real, 0.5);
    EXPECT_TRUE(seen[2].asBool());
    EXPECT_EQ(seen[3].text, "x");
    EXPECT_EQ(seen[4].real, 1.25);
}

TEST_F(JniTest, LookupFailuresLeaveNoPendingExceptionAndNoReferences) {
    // A null handler is enough here because the method is only looked up, never called.
    JavaRegistry::instance().registerStaticMethod(kClass, "f", "()V", nullptr);
    size_t refs = JavaRegistry::instance().liveLocalRefs();
    JniMethodInfo t;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(t, "org/example/Missing", "f", "()V"));
    // The name exists but the return type differs, so the signature has to be part of the match.
    // Whatever reference a failed lookup took on the class must be given back, or the count below
    // would exceed refs.
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(t, kClass, "f", "()I"));
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(t, kClass, "g", "()V"));
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    EXPECT_EQ(JavaRegistry::instance().liveLocalRefs(), refs);
}

TEST_F(JniTest, AMethodRemovedAfterLookupAnswersTheDefault) {
    JavaRegistry::instance().registerStaticMethod(
        kClass, "n", "()I", [](const std::vector<JavaValue>&) { return JavaValue::int32(9); });
    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kClass, "n", "()I"));
    JavaRegistry::instance().removeStaticMethod(kClass, "n", "()I");
    // The ids in t date from before the removal. The call must cope with that by returning 0, not
    // 9, and leaving an exception pending, which is cleared below.
    EXPECT_EQ(t.env->CallStaticIntMethod(t.classID, t.methodID), 0);
    EXPECT_TRUE(t.env->ExceptionCheck());
    t.env->ExceptionClear();
    t.env->DeleteLocalRef(t.classID);
}

TEST_F(JniTest, ObjectResultsBecomeLocalReferences) {
    JavaRegistry::instance().registerStaticMethod(
        kClass, "s", "()Ljava/lang/String;",
        [](const std::vector<JavaValue>&) { return JavaValue::string("\xF0\x9F\x98\x80"); });
    JavaRegistry::instance().registerStaticMethod(
        kClass, "z", "()Ljava/lang/String;",
        [](const std::vector<JavaValue>&) { return JavaValue::null(); });
    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kClass, "s", "()Ljava/lang/String;"));
    auto s = static_cast<engine::jstring>(t.env->CallStaticObjectMethod(t.classID, t.methodID));
    EXPECT_STREQ(t.env->GetStringUTFChars(s, nullptr), "\xF0\x9F\x98\x80");
    t.env->DeleteLocalRef(s);
    t.env->DeleteLocalRef(t.classID);
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kClass, "z", "()Ljava/lang/String;"));
    // A Java null comes back as a plain null pointer, so there is no result reference to delete,
    // only the class.
    EXPECT_EQ(t.env->CallStaticObjectMethod(t.classID, t.methodID), nullptr);
    t.env->DeleteLocalRef(t.classID);
}

std::atomic<int> raised{0};
std::atomic<int> ranOffMain{0};
std::thread::id mainId;
void countingNative(engine::JNIEnv* env, engine::jclass cls) {
    EXPECT_NE(env, nullptr);
    EXPECT_NE(cls, nullptr);
    // Nothing is counted on the calling thread; the counters move only when the queue runs this
    // lambda.
    engine::MainThreadQueue::instance().post([] {
        if (std::this_thread::get_id() != mainId) ++ranOffMain;
        ++raised;
    });
}

TEST_F(JniTest, NativesRaisedFromManyThreadsAllRunOnTheMainThread) {
    mainId = std::this_thread::get_id();
    JavaRegistry::instance().defineClass(kClass);
    engine::JNIEnv* env = JniHelper::getEnv();
    engine::jclass cls = env->FindClass(kClass);
    engine::JNINativeMethod entry{"onEvent", "()V", reinterpret_cast<void*>(&countingNative)};
    ASSERT_EQ(env->RegisterNatives(cls, &entry, 1), 0);
    env->DeleteLocalRef(cls);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] {
            for (int k = 0; k < 50; ++k) JavaRegistry::instance().invokeNative(kClass, "onEvent");
        });
    for (auto& th : threads) th.join();
    // All 8 * 50 = 400 calls have returned by now, so a zero here shows that the work is queued
    // and not run by the threads that raised it.
    EXPECT_EQ(raised, 0);
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(raised, 400);
    EXPECT_EQ(ranOffMain, 0);
    EXPECT_EQ(JavaRegistry::instance().registrationCount(kClass), 1);
}

}  // namespace
