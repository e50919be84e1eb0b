// mutool run pdf_facts.js FILE.pdf
// Prints what a reader finds in a PDF, one fact a line: its title, creator
// and whether it has a creation date; its bookmarks, indented two spaces a
// level, each with the page it opens (from 1); each page's label, worked
// out from the document's page label ranges as a viewer does.
var doc = new Document(scriptArgs[0]);
print("title " + doc.getMetaData("info:Title"));
print("creator " + doc.getMetaData("info:Creator"));
print("dated " + (doc.getMetaData("info:CreationDate") ? "yes" : "no"));

function walk(items, depth) {
    for (var i = 0; i < items.length; ++i) {
        var page = /#page=(\d+)/.exec(items[i].uri || "");
        var indent = "";
        for (var d = 0; d < depth; ++d) indent += "  ";
        print("outline " + indent + items[i].title + " -> " + (page ? page[1] : "?"));
        if (items[i].down) walk(items[i].down, depth + 1);
    }
}
walk(doc.loadOutline() || [], 0);

// A flat number tree, as Cairo writes it: page index, range, ...
var labels = doc.getTrailer().Root.PageLabels;
var nums = labels ? labels.Nums : null;
if (!nums) print("no page labels");
for (var p = 0; nums && p < doc.countPages(); ++p) {
    var text = String(p + 1);  // before the first range: the page's number
    for (var k = 0; k + 1 < nums.length; k += 2) {
        if (nums[k] > p) break;
        var range = nums[k + 1];
        var start = range.St ? range.St.valueOf() : 1;
        text = (range.P ? range.P.asString() : "") + (range.S ? String(start + p - nums[k]) : "");
    }
    print("label " + (p + 1) + " " + text);
}
