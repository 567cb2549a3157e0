#include "engine/log.h"

int main(int argc, char** argv) {
    engine::platformLog(engine::LogLevel::Info, "main", "torvanelle host");
    return 0;
}
