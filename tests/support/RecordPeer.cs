// Compiled as TavrelRecords.exe: the assembly name is the library name our writer gives our classes.
//
// The peer that checks our binary record files against the platform's own binary formatter.
//
//   mono TavrelRecords.exe write DIR    writes every fixture graph to DIR/<name>.bin
//   mono TavrelRecords.exe check DIR    reads DIR/<name>.bin and compares each with the graph it builds
//   mono TavrelRecords.exe dump FILE    prints a graph read from FILE
//   mono TavrelRecords.exe bench N [REPS]  times serialising and deserialising the "Big" graph N times, REPS
//                                        runs: the median and the best run per graph
//
// The classes mirror the fixture classes of tests/support/RecordFixtures.h: public fields (never
// auto-properties, which would be stored as backing fields), in the same order, of the same types.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace Fixture
{
    public enum Difficulty { Easy = 0, Normal = 1, Hard = 2 }
    public enum Camp { None = 0, Our = 1, Friend = 2, Enemy = 3 }

    [Serializable]
    public struct Pos
    {
        public int x;
        public int y;
        public Pos(int x, int y) { this.x = x; this.y = y; }
    }

    [Serializable]
    public class Summary
    {
        public int recordIndex;
        [NonSerialized] public byte[] sprite;
        public Difficulty difficulty;
        public long saveTime;
        public string levelFileName;
        public ulong runTime;
    }

    [Serializable]
    public class Weapon
    {
        public int id;
        public string name;
        public Pos pos;
        public bool broken;
    }

    [Serializable]
    public class Counters
    {
        public int dead;
        public int[] numbers;
    }

    [Serializable]
    public class Record
    {
        public Summary viewData;
        public Summary sameView;
        public int gold;
        public bool shown;
        public byte level;
        public short delta;
        public uint flags;
        public float rate;
        public double ratio;
        public long big;
        public ulong ubig;
        public Camp camp;
        public string title;
        public string nothing;
        public Pos where;
        public Counters counters;
        public Dictionary<int, Weapon> owned;
        public Dictionary<Camp, int> deaths;
        public List<int> ids;
        public List<string> texts;
        public List<List<Weapon>> bags;
        public List<Pos> path;
        public Summary[] slots;
        public Pos[] fixedPos;
        public List<Summary> history;
    }

    public static class Peer
    {
        static Summary MakeSummary(int index, string level)
        {
            return new Summary { recordIndex = index, sprite = new byte[] { 1, 2, 3 }, difficulty = Difficulty.Hard,
                                 saveTime = 133485408000000000L, levelFileName = level, runTime = 3725UL };
        }

        static Weapon MakeWeapon(int id, string name)
        {
            return new Weapon { id = id, name = name, pos = new Pos(id, -id), broken = id % 2 == 0 };
        }

        public static object Build(string name)
        {
            switch (name) {
            case "Summary":
                return MakeSummary(3, "第一章·黄巾之乱");
            case "EmptyRecord":
                return new Record();
            case "Record": {
                var view = MakeSummary(2, "level_02");
                var sword = MakeWeapon(7, "青釭剑");
                var r = new Record {
                    viewData = view, sameView = view, gold = 12345, shown = true, level = 200, delta = -300,
                    flags = 4000000000u, rate = 0.75f, ratio = -1.0 / 3.0, big = long.MinValue + 1,
                    ubig = ulong.MaxValue - 1, camp = Camp.Enemy, title = "存档：赤壁", nothing = null,
                    where = new Pos(5, 9),
                    counters = new Counters { dead = 4, numbers = new int[] { 0, 1, -2, 2147483647 } },
                    owned = new Dictionary<int, Weapon>(), deaths = new Dictionary<Camp, int>(),
                    ids = new List<int> { 1, 2, 3, -4 }, texts = new List<string> { "关羽", null, "", "Zhang Fei" },
                    bags = new List<List<Weapon>>(), path = new List<Pos> { new Pos(0, 1), new Pos(2, 3) },
                    slots = new Summary[4], fixedPos = new Pos[] { new Pos(-1, -1), new Pos(7, 8) },
                    history = new List<Summary>()
                };
                r.owned[7] = sword;
                r.owned[-1] = MakeWeapon(8, "丈八蛇矛");
                r.deaths[Camp.Our] = 2;
                r.deaths[Camp.Enemy] = 31;
                r.bags.Add(new List<Weapon> { sword, MakeWeapon(9, "雌雄双股剑") });
                r.bags.Add(new List<Weapon>());
                r.bags.Add(null);
                r.slots[1] = view;
                r.slots[3] = MakeSummary(3, null);
                return r;
            }
            case "Big": {
                var r = (Record)Build("Record");
                for (int i = 0; i < 30; i++) {
                    var bag = new List<Weapon>();
                    for (int j = 0; j < 50; j++) bag.Add(MakeWeapon(i * 100 + j, "武器" + i + "号" + j));
                    r.bags.Add(bag);
                }
                for (int i = 0; i < 200; i++) r.history.Add(MakeSummary(i, "level_" + i));
                return r;
            }
            }
            throw new ArgumentException("no fixture " + name);
        }

        public static readonly string[] Names = { "Summary", "EmptyRecord", "Record" };

        // A text form of a graph: public serialised fields in order, shared objects as back references.
        // Null and empty collections print alike, as our side keeps no difference between them.
        static void Dump(object o, StringBuilder sb, Dictionary<object, int> seen, string indent)
        {
            if (o == null) { sb.Append("null"); return; }
            Type t = o.GetType();
            if (o is string) { sb.Append('"').Append((string)o).Append('"'); return; }
            if (t.IsEnum) { sb.Append(t.Name).Append('.').Append(o.ToString()); return; }
            if (t.IsPrimitive) { sb.Append(Convert.ToString(o, CultureInfo.InvariantCulture)); return; }
            if (!t.IsValueType && !(o is Array) && !(o is IList) && !(o is IDictionary)) {
                int id;
                if (seen.TryGetValue(o, out id)) { sb.Append("@").Append(id); return; }
                seen[o] = seen.Count + 1;
                sb.Append("#").Append(seen.Count).Append(' ');
            }
            if (o is IDictionary) {
                sb.Append("{");
                var d = (IDictionary)o;
                var keys = new List<object>();
                foreach (var k in d.Keys) keys.Add(k);
                keys.Sort((a, b) => Convert.ToInt64(a).CompareTo(Convert.ToInt64(b)));
                foreach (var k in keys) {
                    sb.Append("\n").Append(indent).Append("  ");
                    Dump(k, sb, seen, indent + "  ");
                    sb.Append(": ");
                    Dump(d[k], sb, seen, indent + "  ");
                }
                sb.Append("}");
                return;
            }
            if (o is IList) {
                sb.Append("[");
                foreach (var e in (IList)o) {
                    sb.Append("\n").Append(indent).Append("  ");
                    Dump(e, sb, seen, indent + "  ");
                }
                sb.Append("]");
                return;
            }
            sb.Append(t.Name).Append(" {");
            foreach (var f in t.GetFields(BindingFlags.Public | BindingFlags.Instance)) {
                if (f.IsNotSerialized) continue;
                sb.Append("\n").Append(indent).Append("  ").Append(f.Name).Append(" = ");
                object v = f.GetValue(o);
                if (v == null && typeof(IDictionary).IsAssignableFrom(f.FieldType))
                    sb.Append("{}");
                else if (v == null && typeof(IList).IsAssignableFrom(f.FieldType))
                    sb.Append("[]");
                else
                    Dump(v, sb, seen, indent + "  ");
            }
            sb.Append("}");
        }

        public static string Dump(object o)
        {
            var sb = new StringBuilder();
            Dump(o, sb, new Dictionary<object, int>(new RefEq()), "");
            return sb.ToString();
        }

        class RefEq : IEqualityComparer<object>
        {
            public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
            public int GetHashCode(object o) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(o); }
        }

        static object Read(string path)
        {
            using (var s = File.OpenRead(path)) return new BinaryFormatter().Deserialize(s);
        }

        public static int Main(string[] args)
        {
            if (args.Length == 2 && args[0] == "write") {
                foreach (var n in Names) {
                    using (var s = File.Create(Path.Combine(args[1], n + ".bin"))) new BinaryFormatter().Serialize(s, Build(n));
                }
                return 0;
            }
            if (args.Length == 2 && args[0] == "check") {
                int bad = 0;
                foreach (var n in Names) {
                    string got;
                    try { got = Dump(Read(Path.Combine(args[1], n + ".bin"))); }
                    catch (Exception e) { got = "exception: " + e.Message; }
                    string want = Dump(Build(n));
                    if (got == want) { Console.WriteLine("OK " + n); continue; }
                    bad++;
                    Console.WriteLine("DIFF " + n + "\n--- want\n" + want + "\n--- got\n" + got);
                }
                return bad == 0 ? 0 : 1;
            }
            if (args.Length == 2 && args[0] == "dump") {
                Console.WriteLine(Dump(Read(args[1])));
                return 0;
            }
            if ((args.Length == 2 || args.Length == 3) && args[0] == "bench") {
                // REPS runs of N of each, as a benchmark's repetitions: the median and the best run's
                // time per graph.
                int n = int.Parse(args[1]);
                int reps = args.Length == 3 ? int.Parse(args[2]) : 1;
                var graph = Build("Big");
                var f = new BinaryFormatter();
                var ms = new MemoryStream();
                f.Serialize(ms, graph);
                byte[] bytes = ms.ToArray();
                var ser = new List<double>();
                var de = new List<double>();
                for (int r = 0; r < reps; r++) {
                    var w = Stopwatch.StartNew();
                    for (int i = 0; i < n; i++) { var m = new MemoryStream(); f.Serialize(m, graph); }
                    ser.Add(w.Elapsed.TotalMilliseconds * 1000.0 / n);
                    w.Restart();
                    for (int i = 0; i < n; i++) f.Deserialize(new MemoryStream(bytes));
                    de.Add(w.Elapsed.TotalMilliseconds * 1000.0 / n);
                }
                ser.Sort();
                de.Sort();
                Func<List<double>, double> median = v => v.Count % 2 == 1 ? v[v.Count / 2] : (v[v.Count / 2 - 1] + v[v.Count / 2]) / 2;
                Console.WriteLine("bytes " + bytes.Length + " serialise_us " + median(ser).ToString("F1") + " deserialise_us " + median(de).ToString("F1")
                                  + " serialise_min_us " + ser[0].ToString("F1") + " deserialise_min_us " + de[0].ToString("F1") + " runs " + reps);
                return 0;
            }
            Console.Error.WriteLine("usage: TavrelRecords write|check DIR, dump FILE, bench N [REPS]");
            return 2;
        }
    }
}
