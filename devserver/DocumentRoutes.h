#pragma once

class Router;

// Document translation: "/api/Translation/DocumentUpload" keeps the
// uploaded file under a new job id, "/api/Translation/DocumentStatus"
// answers "0" (in progress) to a job's first status call and "1" with a
// download address from the second on, and "/files/translated/<job>/<name>"
// serves the translated document: a plain-text document with each line
// marked as translated, any other file as it came.
class DocumentRoutes {
public:
    static void install(Router& router);
};
