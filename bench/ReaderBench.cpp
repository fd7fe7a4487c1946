// Throughput of the JSON and XML readers on generated documents, as ratios
// to RapidJSON's SAX reader and to pugixml's in-memory parse.

#include "Json/JsonHandler.h"
#include "Json/JsonReader.h"
#include "Json/JsonReader2.h"
#include "Text/GenericString.h"
#include "Xml/XmlReader.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <rapidjson/reader.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

std::string MakeJson(size_t targetSize)
{
    std::string text = "[";
    for (int i = 0; text.size() < targetSize; ++i) {
        if (i > 0) {
            text += ",";
        }
        text += "{\"id\": " + std::to_string(i) + ", \"name\": \"item \\\"" + std::to_string(i * 7) +
                "\\\" with text\", \"price\": " + std::to_string(i % 1000) + ".25, \"tags\": [\"a\", \"bc\", \"def\"],"
                " \"active\": " + (i % 2 ? "true" : "false") + ", \"parent\": null, \"pos\": {\"x\": -1.5e3, \"y\": " +
                std::to_string(i % 37) + "}}\n";
    }
    return text + "]";
}

std::string MakeXml(size_t targetSize)
{
    std::string text = "<?xml version=\"1.0\"?>\n<catalog>\n";
    for (int i = 0; text.size() < targetSize; ++i) {
        text += "  <item id=\"" + std::to_string(i) + "\" kind=\"k" + std::to_string(i % 13) +
                "\">\n    <name>Item &amp; " + std::to_string(i * 7) + "</name>\n    <!-- note " +
                std::to_string(i) + " -->\n    <price cur=\"EUR\">" + std::to_string(i % 1000) +
                ".25</price>\n    <empty a=\"1\" b=\"2\"/>\n  </item>\n";
    }
    return text + "</catalog>\n";
}

class CountingHandler : public zv::JsonHandler
{
public:
    size_t count = 0;
    bool OnNull() override { return ++count != 0; }
    bool OnBool(bool) override { return ++count != 0; }
    bool OnDouble(double) override { return ++count != 0; }
    bool OnString(const char*, int length) override { return (count += static_cast<size_t>(length) + 1) != 0; }
    bool OnStartArray() override { return ++count != 0; }
    bool OnEndArray(int) override { return ++count != 0; }
    bool OnStartObject() override { return ++count != 0; }
    bool OnKey(const char*, int length) override { return (count += static_cast<size_t>(length) + 1) != 0; }
    bool OnEndObject(int) override { return ++count != 0; }
};

struct RapidHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RapidHandler>
{
    size_t count = 0;
    bool Default() { return ++count != 0; }
    bool String(const char*, rapidjson::SizeType length, bool) { return (count += length + 1) != 0; }
    bool Key(const char*, rapidjson::SizeType length, bool) { return (count += length + 1) != 0; }
};

// Bytes per second of the best of several timed runs.
double Throughput(size_t bytes, const std::function<void()>& parse)
{
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        parse();
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = elapsed.count() < best ? elapsed.count() : best;
    }
    return static_cast<double>(bytes) / best;
}

void Report(const char* name, double own, const char* referenceName, double reference)
{
    std::printf("%-22s %8.1f MB/s   %-10s %8.1f MB/s   ratio %.3f\n", name, own / 1e6, referenceName,
                reference / 1e6, own / reference);
}

}  // namespace

int main()
{
    const std::string json = MakeJson(8u << 20);
    const std::string xml = MakeXml(8u << 20);
    const zv::String jsonText(json.data(), static_cast<int>(json.size()));
    const zv::String xmlText(xml.data(), static_cast<int>(xml.size()));
    std::printf("JSON %zu bytes, XML %zu bytes\n", json.size(), xml.size());

    double rapid = Throughput(json.size(), [&] {
        RapidHandler handler;
        rapidjson::Reader reader;
        rapidjson::StringStream stream(json.c_str());
        reader.Parse(stream, handler);
        benchmark::DoNotOptimize(handler.count);
    });
    double eventReader = Throughput(json.size(), [&] {
        CountingHandler handler;
        zv::JsonReader reader(&handler);
        reader.Parse(jsonText);
        benchmark::DoNotOptimize(handler.count);
    });
    double pullReader = Throughput(json.size(), [&] {
        zv::JsonReader2 reader(jsonText);
        size_t count = 0;
        while (reader.Read()) {
            count += static_cast<size_t>(reader.GetValue().GetLength()) + 1;
        }
        benchmark::DoNotOptimize(count);
    });
    double pugi = Throughput(xml.size(), [&] {
        pugi::xml_document document;
        pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
        benchmark::DoNotOptimize(result.status);
    });
    double xmlReader = Throughput(xml.size(), [&] {
        zv::XmlReader reader(xmlText);
        size_t count = 0;
        while (reader.Read()) {
            count += static_cast<size_t>(reader.GetName().GetLength() + reader.GetValue().GetLength());
            while (reader.MoveToNextAttribute()) {
                count += static_cast<size_t>(reader.GetValue().GetLength());
            }
        }
        benchmark::DoNotOptimize(count);
    });

    Report("zv::JsonReader", eventReader, "RapidJSON", rapid);
    Report("zv::JsonReader2", pullReader, "RapidJSON", rapid);
    Report("zv::XmlReader", xmlReader, "pugixml", pugi);
    return 0;
}
