SELECT C.Name, P.Name, O.Total
FROM
    Customers C
    INNER JOIN Orders O ON (C.CustID=O.CustID), 
    Products P
