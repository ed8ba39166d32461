// planstdin.js: plans each description of a JSON list on standard input through the page's JS
// interface under node, and writes the results as a JSON list, each plan with its text.
// Usage: node planstdin.js [PAGE-FOLDER] < descriptions.json
'use strict';
const {library, PAGE} = require('./library.js');

const lib = library(process.argv[2] || PAGE);
const input = require('fs').readFileSync(0, 'utf8');
lib.planner.load().then((planner) => {
    const results = JSON.parse(input).map((description) => {
        const result = planner.plan(description);
        if (result.grid)
            result.text = lib.describe.planText(result.grid);
        return result;
    });
    process.stdout.write(JSON.stringify(results));
});
